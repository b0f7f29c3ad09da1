// Writes the menu entry from its template, with the MIME types of every
// file type the program lists, as their rows in tarvo/file_types.def say:
//   tarvo_desktop_entry Tarvo.desktop.in Tarvo.desktop
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: tarvo_desktop_entry <template> <entry>\n";
        return 2;
    }
    std::string types;
    for (const char *row : {
#define TARVO_FILE_TYPE(extension, description, length, dialog, tags, mimeTypes, age) mimeTypes,
#include "tarvo/file_types.def"
#undef TARVO_FILE_TYPE
         })
        types += row;
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    std::string entry = text.str();
    const std::string mark = "@MIME_TYPES@";
    const size_t at = entry.find(mark);
    if (!in || at == std::string::npos) {
        std::cerr << argv[1] << ": no " << mark << "\n";
        return 1;
    }
    entry.replace(at, mark.size(), types);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << entry;
    out.close();
    return out ? 0 : 1;
}
