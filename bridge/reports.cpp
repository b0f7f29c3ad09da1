/*
 * Hands each report to the sink if one is set, otherwise writes it to standard output as one
 * compact JSON line.
 */
#include "reports.h"

#include <QJsonDocument>
#include <cstdio>
#include <mutex>

namespace tarvo::bridge {

namespace {
std::mutex g_mutex;
std::function<void(const QJsonObject &)> g_sink;
} // namespace

void report(const QJsonObject &line)
{
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        // Runs with the lock held, so the sink must not call report or setReportSink itself.
        g_sink(line);
        return;
    }
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void setReportSink(std::function<void(const QJsonObject &)> sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

} // namespace tarvo::bridge
