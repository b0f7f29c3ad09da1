#pragma once

#include "tarvo/plugin_abi.h"

#include <string>
#include <vector>

namespace resource {

// A new list handed to the program, which frees it through its release
// function (list and texts in one allocation's care).
tarvo_string_list *newStringList(const std::vector<std::string> &items);

} // namespace resource
