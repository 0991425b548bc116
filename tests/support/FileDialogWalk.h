#pragma once

// The program's own file dialog, looked through as a clerk does: shown on a folder in its
// detailed list until every entry is listed with its size, type, date and icon, then a name
// typed and Enter pressed, then cancelled if it is still open. Whatever the dialog or its list
// opens to tell a type or draw an icon, it has opened by then.

#include "platform/FileDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

namespace zz::test {

struct FileDialogWalk
{
    bool listed = false;         // every entry of the folder was shown
    bool stayedOpen = false;     // the typed name left the dialog open
    bool askedToReplace = false; // Qt's own question to replace an existing file came up
    QString chosen;              // what the dialog gave back
};

// Looks through `dialog`, already shown: every entry of `folder` with its columns and icon.
inline bool listEveryEntry(QFileDialog &dialog, const QString &folder)
{
    dialog.setViewMode(QFileDialog::Detail);
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!list)
        return false;
    const int entries = int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size());
    const bool all = QTest::qWaitFor(
        [&] {
            const QAbstractItemModel *m = list->model();
            if (m->rowCount(list->rootIndex()) < entries)
                return false;
            for (int r = 0; r < m->rowCount(list->rootIndex()); ++r)
                for (int c = 0; c < m->columnCount(list->rootIndex()); ++c) {
                    const QModelIndex i = m->index(r, c, list->rootIndex());
                    (void)i.data(Qt::DisplayRole);
                    (void)i.data(Qt::DecorationRole);
                    (void)i.data(Qt::ToolTipRole);
                }
            return true;
        },
        30000);
    list->viewport()->repaint();
    QTest::qWait(200);
    return all;
}

// The dialog `show` shows (and gives back the chosen file of), looked through on `folder`.
inline FileDialogWalk walkFileDialog(const QString &folder, const QString &typed, const std::function<QString()> &show)
{
    FileDialogWalk walk;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        walk.listed = listEveryEntry(*dialog, folder);
        if (!typed.isEmpty()) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            EXPECT_TRUE(name);
            if (name) {
                name->setFocus();
                name->setText(typed);
                QTest::keyClick(name, Qt::Key_Return);
            }
            QTest::qWait(200);
            walk.stayedOpen = dialog->isVisible();
        }
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start(20);
    // Qt's own question (to replace a file) is answered No; the program's messages go to the
    // test's recorder.
    QTimer question;
    QObject::connect(&question, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            walk.askedToReplace = true;
            box->reject();
        }
    });
    question.start(20);
    walk.chosen = show();
    poll.stop();
    question.stop();
    EXPECT_TRUE(seen) << "no file dialog";
    return walk;
}

// The dialog of files::openFileName (or, with `save`, of files::saveFileName) on `folder`.
inline FileDialogWalk walkFileDialog(const QString &folder, const QString &typed = QString(), bool save = false)
{
    return walkFileDialog(folder, typed, [&] {
        return save ? files::saveFileName(nullptr, QStringLiteral("Guardar como"),
                                          QDir(folder).filePath(QStringLiteral("Relatorio.pdf")), QString())
                    : files::openFileName(nullptr, QStringLiteral("Abrir"), folder, QString());
    });
}

} // namespace zz::test
