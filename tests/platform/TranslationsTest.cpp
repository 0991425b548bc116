#include "platform/Translations.h"
#include "platform/Messages.h"
#include "tests/support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

QString buttonText(QMessageBox &box, QMessageBox::StandardButton b)
{
    QAbstractButton *button = box.button(b);
    return button ? button->text().remove(QLatin1Char('&')) : QString();
}

QStringList previewTips()
{
    QPrinter printer;
    QPrintPreviewDialog preview(&printer);
    QStringList tips;
    for (QAction *a : preview.findChildren<QAction *>())
        if (!a->toolTip().isEmpty())
            tips << a->toolTip();
    return tips;
}

// A question as the program asks it, shown without waiting for an answer.
QStringList questionButtons()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velquarisen, Lumarvia"), QStringLiteral("Confirma ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.show();
    QStringList texts{buttonText(box, QMessageBox::Yes), buttonText(box, QMessageBox::No),
                      buttonText(box, QMessageBox::Cancel)};
    box.close();
    return texts;
}

// The texts Qt's own file dialog shows: captions, buttons, hints, column titles and the
// type of the folders it lists.
QStringList fileDialogTexts(const QString &folder)
{
    QFileDialog dialog(nullptr, QStringLiteral("Abrir"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QTreeView *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    // The folder is listed apart: on a busy machine that may take a while.
    if (list)
        (void)QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) > 0; }, 30000);
    QStringList texts;
    for (QLabel *l : dialog.findChildren<QLabel *>())
        texts << l->text();
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        texts << b->text() << b->toolTip();
    for (QWidget *w : dialog.findChildren<QWidget *>())
        texts << w->accessibleName();
    if (list) {
        const QAbstractItemModel *m = list->model();
        for (int c = 0; c < m->columnCount(); ++c)
            texts << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m->rowCount(list->rootIndex()); ++r)
            texts << m->index(r, 2, list->rootIndex()).data().toString();
    }
    dialog.close();
    texts.removeAll(QString());
    return texts;
}

} // namespace

TEST(Translations, QtTextsInEuropeanPortuguese)
{
    zz::MessageRecorder messages;
    ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_pt_PT.qm")))
        << "package qt6-translations-l10n";
    EXPECT_TRUE(zz::installPortugueseTexts());
    EXPECT_EQ(questionButtons(),
              (QStringList{QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")}));
    const QStringList tips = previewTips();
    for (const char *tip : {"Página seguinte", "Ampliar", "Imprimir", "Retrato", "Configurar página"})
        EXPECT_TRUE(tips.contains(QString::fromUtf8(tip))) << tip;
    for (const char *english : {"Next page", "Zoom in", "Print", "Portrait", "Page setup"})
        EXPECT_FALSE(tips.contains(QString::fromLatin1(english))) << english;
    // Qt's own catalogue answers where it has the text (the line edit's menu, the file dialog).
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
    QTemporaryDir listed;
    ASSERT_TRUE(QDir(listed.path()).mkdir(QStringLiteral("Recibos")));
    const QStringList dialogTexts = fileDialogTexts(listed.path());
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Pasta"))) << dialogTexts.join(QLatin1Char('|')).toStdString();
    for (const char *english : {"Look in:", "Folder", "File name:", "Files of type:", "Back", "Cancel", "Name", "Type",
                                "Files", "Sidebar", "Detail View", "Parent Directory"})
        EXPECT_FALSE(dialogTexts.contains(QString::fromLatin1(english))) << english;

    // Without Qt's catalogue the program goes on, says nothing, and keeps its own texts.
    QTemporaryDir empty;
    EXPECT_FALSE(zz::installPortugueseTexts(empty.path()));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(messages.beeps, 0);
    EXPECT_EQ(questionButtons().first(), QStringLiteral("Sim"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
    EXPECT_TRUE(zz::installPortugueseTexts());
}
