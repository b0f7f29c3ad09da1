#pragma once

#include "core/display_name.h"
#include "core/music_list_class.h"
#include "core/playlist_work.h"
#include "core/row_selection.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

namespace tarvo {

class LanguageTexts;

// The working list as the program holds it: paths and list names in
// music_list_class, the display names made from them, and the view's state
// (row count, selection per row index, the first column's caption and
// header image). UI-free: views listen to its signals.
//
// A display name is a function of its path and the display-name rules, and
// every change of either ends with a name rebuild or a row refresh, so the
// names are made when they are asked for (a row being drawn) instead of
// being kept: a list of a million entries holds no names, and the name
// rebuild after a sort or a shuffle costs nothing per row.
//
// Every member that commands use first puts in the result of work still
// owed to the list (see PlaylistWork); the row data members that views
// draw from show the list as it stands and never wait.
class VirtualPlaylist : public QObject {
    Q_OBJECT
public:
    explicit VirtualPlaylist(const LanguageTexts *texts = nullptr, QObject *parent = nullptr);

    music_list_class &list()
    {
        settle();
        return m_list;
    }
    const music_list_class &list() const
    {
        settle();
        return m_list;
    }
    // Every entry's display name (made on each call).
    const QStringList displayNames() const;
    QString displayNameAt(int index) const;
    int count() const
    {
        settle();
        return m_list.count();
    }

    RowSelection &selection()
    {
        settle();
        return m_selection;
    }
    const RowSelection &selection() const
    {
        settle();
        return m_selection;
    }
    // The selection for the view's own input (a click, a key that moves
    // it): work still owed to the list is put in first, unless it leaves the
    // rows shown where they are (the existence test of an opened list),
    // which then take the selection along.
    RowSelection &inputSelection()
    {
        settleForSelection();
        return m_selection;
    }
    void settleForSelection() const
    {
        if (!m_work.selectionFree())
            settle();
    }

    // For the file list's paths, which music_list_class keeps too: work owed
    // to the playlist never touches them, so reaching them does not wait.
    music_list_class &fileListHolder() { return m_list; }
    const music_list_class &fileListHolder() const { return m_list; }

    // Work owed to the list; taking it does not wait.
    PlaylistWork &work() const { return m_work; }
    // Waits for work owed to the list and puts its result in.
    void settle() const { m_work.settle(); }

    // -- view state
    int rowCount() const
    {
        settle();
        return m_rowCount;
    }
    void setRowCount(int rows);
    const QString &column0Caption() const { return m_caption; }
    // Index into the file type icons shown on the first column's header
    // (a sort indicator), or -1 for none.
    int headerImage() const { return m_headerImage; }
    void setHeaderImage(int iconIndex);
    // The unsorted indicator: shown from now on, and again whenever rows'
    // texts change, since the list may then no longer be in sorted order.
    void setNeutralHeaderImage(int iconIndex);

    // -- display-name rules and file types, as the settings load sets them
    void setRules(const DisplayNameRules &rules)
    {
        settle();
        m_rules = rules;
    }
    const DisplayNameRules &rules() const { return m_rules; }
    void setFileTypes(const QStringList &fileTypes);
    const QStringList &fileTypes() const { return m_fileTypes; }
    // Icon of a path: the position of its extension in the file type list,
    // 9 when the type is unknown.
    int fileTypeIconIndex(const QString &path) const;

    // -- changes of whole entries (path, list name and origin together)
    void appendEntry(const QString &path, const QString &listName);
    void insertEntry(int position, const QString &path, const QString &listName);
    // Entry order[k] goes to position k (order names every entry once).
    void permuteEntries(const std::vector<int> &order);
    // The entries at these positions, in this order; a position may repeat.
    void takeEntries(const std::vector<int> &positions);
    void clearEntries();

    // -- the three refresh operations
    void countRefresh();
    void nameRebuild();
    void rowRefresh(int row);

    // -- row data, as the list stands (what is drawn; never waits)
    QString rowCaption(int row) const;
    QString rowListName(int row) const;
    int rowIcon(int row) const;
    QString rowPath(int row) const;
    // EntryFlag bits of a row (a row found missing is drawn so).
    uint8_t rowFlags(int row) const;
    int shownRowCount() const { return m_rowCount; }

    // The rows on screen, as the view last told (for work that should do
    // them first). Read from any thread.
    struct ShownRows {
        std::atomic<int> first{0};
        std::atomic<int> last{-1};
    };
    void setShownRows(int first, int last)
    {
        m_shownRows->first = first;
        m_shownRows->last = last;
    }
    const std::shared_ptr<ShownRows> &shownRows() const { return m_shownRows; }
    const RowSelection &shownSelection() const { return m_selection; }

    // -- list view updates: suspended between begin and end (nested); the
    // view hears of everything changed in between once, at the end.
    void beginUpdate();
    void endUpdate();
    bool updatesSuspended() const { return m_updateDepth > 0; }
    class UpdateGuard {
    public:
        explicit UpdateGuard(VirtualPlaylist &p) : m_p(p) { m_p.beginUpdate(); }
        ~UpdateGuard() { m_p.endUpdate(); }
        UpdateGuard(const UpdateGuard &) = delete;
        UpdateGuard &operator=(const UpdateGuard &) = delete;

    private:
        VirtualPlaylist &m_p;
    };

    // Tells the view that rows' texts changed (commands that edit lists
    // directly call it; the refresh operations do it themselves).
    void notifyRowsChanged(int first, int last);

signals:
    void rowCountChanged(int oldCount, int newCount);
    void rowsChanged(int first, int last);
    void captionChanged();
    void headerImageChanged();
    void selectionChanged();
    // A command asks the view to show the row (after moving the focus).
    void focusRowRequested(int row);

private:
    void flushPending();

    const LanguageTexts *m_texts;
    mutable PlaylistWork m_work;
    music_list_class m_list;
    RowSelection m_selection;
    DisplayNameRules m_rules;
    QStringList m_fileTypes;
    QStringList m_hiddenTypes; // extensions the name rule hides by name
    QHash<QString, int> m_typeIndex; // upper-cased type -> position
    int m_rowCount = 0;
    QString m_caption = QStringLiteral("Media Name");
    int m_headerImage = -1;
    int m_neutralHeaderImage = -1;

    std::shared_ptr<ShownRows> m_shownRows = std::make_shared<ShownRows>();

    int m_updateDepth = 0;
    bool m_pendingCount = false;
    int m_pendingOldCount = 0;
    int m_pendingFirst = -1;
    int m_pendingLast = -1;
    bool m_pendingSelection = false;
};

} // namespace tarvo
