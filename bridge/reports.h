#pragma once

#include <QJsonObject>
#include <functional>

namespace tarvo::bridge {

// What the bridge tells the program that started it, one JSON object per
// line on standard output: how far an enqueue got, and what a player could
// not do. Any thread may report; lines never interleave.
//
//   {"window": W, "arrived": A, "waiting": Q}           files handed over so far in this run
//   {"window": W, "unfinished": {"arrived": A, "of": N}, "reason": "gone" | "files"}
//   {"window": W, "cannot": "Play" | "Pause" | "Stop" | "Previous" | "Next"}
//
// A run is the files queued one after the other until the queue is empty.
void report(const QJsonObject &line);

// Where the lines go instead of standard output (tests); null restores it.
void setReportSink(std::function<void(const QJsonObject &)> sink);

} // namespace tarvo::bridge
