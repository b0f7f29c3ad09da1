#pragma once

#include "core/display_name.h"
#include "core/music_list_class.h"
#include "core/row_selection.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tarvo {

class LanguageTexts;

// The working list as the program holds it: paths and list names in
// music_list_class, display names beside them, and the view's state (row
// count, selection per row index, the first column's caption and header
// image). UI-free: views listen to its signals.
class VirtualPlaylist : public QObject {
    Q_OBJECT
public:
    explicit VirtualPlaylist(const LanguageTexts *texts = nullptr, QObject *parent = nullptr);

    music_list_class &list() { return m_list; }
    const music_list_class &list() const { return m_list; }
    QStringList &displayNames() { return m_displayNames; }
    const QStringList &displayNames() const { return m_displayNames; }
    int count() const { return m_list.count(); }

    RowSelection &selection() { return m_selection; }
    const RowSelection &selection() const { return m_selection; }

    // -- view state
    int rowCount() const { return m_rowCount; }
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
    void setRules(const DisplayNameRules &rules) { m_rules = rules; }
    const DisplayNameRules &rules() const { return m_rules; }
    void setFileTypes(const QStringList &fileTypes);
    const QStringList &fileTypes() const { return m_fileTypes; }
    // Icon of a path: the position of its extension in the file type list,
    // 9 when the type is unknown.
    int fileTypeIconIndex(const QString &path) const;

    // -- the three refresh operations
    void countRefresh();
    void nameRebuild();
    void rowRefresh(int row);

    // -- row data
    QString rowCaption(int row) const;
    QString rowListName(int row) const;
    int rowIcon(int row) const;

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
    music_list_class m_list;
    QStringList m_displayNames;
    RowSelection m_selection;
    DisplayNameRules m_rules;
    QStringList m_fileTypes;
    QHash<QString, int> m_typeIndex; // upper-cased type -> position
    int m_rowCount = 0;
    QString m_caption = QStringLiteral("Media Name");
    int m_headerImage = -1;
    int m_neutralHeaderImage = -1;

    int m_updateDepth = 0;
    bool m_pendingCount = false;
    int m_pendingOldCount = 0;
    int m_pendingFirst = -1;
    int m_pendingLast = -1;
    bool m_pendingSelection = false;
};

} // namespace tarvo
