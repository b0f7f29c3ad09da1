// F9 and every enqueue hand their names over off the window's thread, one
// connection per batch, each batch confirmed by the window: a batch that
// arrived short is sent again from the first name missing, a window that
// keeps losing names ends the enqueue with the count, and a long enqueue is
// counted on the message line.
#include "player_fixture.h"

#include "counting_window.h"

#include "platform/native_path.h"
#include "players/player_commands.h"
#include "pump.h"


using namespace tarvo;
using namespace tarvo::testing;

namespace {

QStringList numbered(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("/m/%1 \u00e9t\u00e9.mp3").arg(i, 5, 10, QLatin1Char('0')));
    return out;
}

class Enqueue : public PlayerFixture {
protected:
    Enqueue()
    {
        QObject::connect(&state.events, &AppEvents::messageLine, [this](const QString &t) { messages << t; });
        installPlayer(kWinampPlayer, program.write("players/winamp", "#"));
        players.selection.selectByLabel(state, kWinampPlayer);
    }
    QStringList messages;
};

} // namespace

TEST_F(Enqueue, NamesGoOverInBatchesOfOneConnectionEachWholeAndInOrder)
{
    CountingWindow winamp(busFolder.path());
    ASSERT_TRUE(winamp.listening());
    const QStringList files = numbered(2 * EnqueueWorker::kNamesPerBatch + 500);
    setPlaylist(files);
    enqueuePlaylist(state, players);
    players.finishEnqueues();
    EXPECT_EQ(winamp.names(), files);
    EXPECT_EQ(winamp.batches(), 3);
    EXPECT_EQ(winamp.connections(), 3);
    EXPECT_TRUE(messages.isEmpty() || messages.last() == "winamp has been handed 2500 files.")
        << messages.join('\n').toStdString();
}

// A batch whose names did not all arrive is sent again from the first one
// the window does not have; a window that keeps losing them ends the
// enqueue, said with what it holds of the whole.
TEST_F(Enqueue, ABatchThatArrivedShortIsSentAgainAndAWindowThatKeepsLosingNamesIsSaid)
{
    const QStringList files = numbered(1500);
    {
        // The first batch's last ten names are lost (its link was cut there), once.
        CountingWindow winamp(busFolder.path(), [](int n) { return n >= 990 && n < 1000; });
        ASSERT_TRUE(winamp.listening());
        setPlaylist(files);
        enqueuePlaylist(state, players);
        players.finishEnqueues();
        EXPECT_EQ(winamp.names(), files);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
    {
        CountingWindow winamp(busFolder.path(), [](int n) { return n >= 1200; }); // every one from there
        ASSERT_TRUE(winamp.listening());
        enqueuePlaylist(state, players);
        players.finishEnqueues();
        EXPECT_EQ(winamp.names(), files.mid(0, 1200));
        EXPECT_EQ(messages, QStringList{"winamp stopped taking files: 1200 of 1500 files were handed over."});
    }
}

// The message line counts a long enqueue while it goes over, and says when
// it is done; the window answers meanwhile.
TEST_F(Enqueue, ALongEnqueueIsCountedOnTheMessageLine)
{
    CountingWindow winamp(busFolder.path(), {}, std::chrono::milliseconds(60));
    ASSERT_TRUE(winamp.listening());
    setPlaylist(numbered(5000));
    enqueuePlaylist(state, players);
    EXPECT_LT(winamp.names().size(), 5000); // F9 itself did not wait for them
    ASSERT_TRUE(pumpUntil([&] { return messages.contains("winamp has been handed 5000 files."); }, 30000))
        << messages.join('\n').toStdString();
    const QStringList counting = messages.filter(QRegularExpression("^Handing files to winamp: \\d+ of 5000\\.$"));
    EXPECT_FALSE(counting.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.last(), "winamp has been handed 5000 files.");
}
