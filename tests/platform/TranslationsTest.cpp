#include "platform/Translations.h"
#include "platform/FileDialogs.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "tests/support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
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
    zz::files::prepare(dialog);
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
            texts << m->index(r, 2, list->rootIndex()).data().toString()
                  << m->index(r, 3, list->rootIndex()).data().toString();
    }
    if (auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar")))
        for (int r = 0; r < places->model()->rowCount(); ++r)
            texts << places->model()->index(r, 0).data().toString();
    dialog.close();
    texts.removeAll(QString());
    return texts;
}

// The texts the print dialog shows, its options shown.
QStringList printDialogTexts()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.show();
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Op")))
            b->click();
    QStringList texts{dialog.windowTitle()};
    for (QLabel *l : dialog.findChildren<QLabel *>())
        texts << l->text().remove(QLatin1Char('&'));
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        texts << b->text().remove(QLatin1Char('&'));
    for (QGroupBox *g : dialog.findChildren<QGroupBox *>())
        texts << g->title();
    for (QComboBox *c : dialog.findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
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
                                "Files", "Sidebar", "Detail View", "Parent Directory", "Computer", "Date Modified"})
        EXPECT_FALSE(dialogTexts.contains(QString::fromLatin1(english))) << english;
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Computador")));
    // A folder's date as the program writes dates, not "16 Dec 2026 23:52:07".
    const QString modified = zz::Format::dateTime(QFileInfo(listed.filePath(QStringLiteral("Recibos"))).lastModified());
    EXPECT_TRUE(dialogTexts.contains(modified)) << modified.toStdString();

    // The print dialog, its options and the choice of a file: Portuguese, and European
    // where Qt's Brazilian catalogue says otherwise.
    const QStringList printTexts = printDialogTexts();
    for (const char *english : {"Name:", "Properties", "Location:", "Type:", "Output file:", "Options >>", "Options <<",
                                "Print", "Print range", "Copies:", "Color Mode", "Print to File (PDF)"})
        EXPECT_FALSE(printTexts.contains(QString::fromLatin1(english)))
            << english << ": " << printTexts.join(QLatin1Char('|')).toStdString();
    for (const char *portuguese : {"Nome:", "Propriedades", "Localização:", "Ficheiro de saída:", "Opções <<",
                                   "Imprimir", "Imprimir para Ficheiro (PDF)"})
        EXPECT_TRUE(printTexts.contains(QString::fromUtf8(portuguese)))
            << portuguese << ": " << printTexts.join(QLatin1Char('|')).toStdString();
    for (const QString &t : printTexts)
        EXPECT_FALSE(t.contains(QStringLiteral("rquivo"))) << t.toStdString();

    // Without Qt's catalogue the program goes on, says nothing, and keeps its own texts.
    QTemporaryDir empty;
    EXPECT_FALSE(zz::installPortugueseTexts(empty.path()));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(messages.beeps, 0);
    EXPECT_EQ(questionButtons().first(), QStringLiteral("Sim"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
    EXPECT_TRUE(zz::installPortugueseTexts());
}
