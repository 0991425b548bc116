#include "platform/Translations.h"
#include "platform/Error.h"
#include "platform/FileDialogs.h"
#include "platform/FixedWidthFile.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "tests/support/ProgramTexts.h"
#include "tests/support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtEndian>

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

// The texts a shown file dialog holds: captions, buttons, hints, column titles and what it
// lists of its folder (sizes, types, dates).
QStringList fileDialogTexts(QFileDialog &dialog)
{
    dialog.setViewMode(QFileDialog::Detail);
    QTreeView *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    // The folder is listed apart: on a busy machine that may take a while.
    if (list)
        (void)QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) > 1; }, 30000);
    QStringList texts{dialog.windowTitle()};
    for (QLabel *l : dialog.findChildren<QLabel *>())
        texts << l->text();
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        texts << b->text() << b->toolTip();
    for (QWidget *w : dialog.findChildren<QWidget *>())
        texts << w->accessibleName();
    for (QComboBox *c : dialog.findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    if (list) {
        const QAbstractItemModel *m = list->model();
        for (int c = 0; c < m->columnCount(); ++c)
            texts << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m->rowCount(list->rootIndex()); ++r)
            for (int c = 1; c < 4; ++c)
                texts << m->index(r, c, list->rootIndex()).data().toString();
    }
    if (auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar")))
        for (int r = 0; r < places->model()->rowCount(); ++r)
            texts << places->model()->index(r, 0).data().toString();
    texts.removeAll(QString());
    return texts;
}

// The program's own file dialog on `folder`.
QStringList fileDialogTexts(const QString &folder)
{
    QFileDialog dialog(nullptr, QStringLiteral("Abrir"), folder);
    zz::files::prepare(dialog);
    dialog.show();
    QStringList texts = fileDialogTexts(dialog);
    dialog.close();
    return texts;
}

// A folder with a subfolder and a text file of 2400 bytes, and what the file dialog should
// say of them as the program writes dates, sizes and types.
struct ListedFolder
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Recibos"));
    QString file = dir.filePath(QStringLiteral("recibos.txt"));
    ListedFolder()
    {
        EXPECT_TRUE(QDir().mkdir(folder));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2400, 'x'));
    }
    QStringList expected() const
    {
        return {QStringLiteral("Pasta"), QStringLiteral("documento em texto simples"), QStringLiteral("2,34 KiB"),
                zz::Format::dateTime(QFileInfo(folder).lastModified()),
                zz::Format::dateTime(QFileInfo(file).lastModified())};
    }
};

// Words of Brazilian Portuguese that Portugal says otherwise.
const QStringList kBrazilianWords{
    QStringLiteral("arquivo"),  QStringLiteral("Excluir"),        QStringLiteral("Senha"),
    QStringLiteral("usuário"),  QStringLiteral("Salvar"),         QStringLiteral("Recortar"),
    QStringLiteral("exibição"), QStringLiteral("aplicativo"),     QStringLiteral("registro"),
    QStringLiteral("conexão"),  QStringLiteral("banco de dados"), QStringLiteral("tela")};

QStringList brazilianIn(const QStringList &texts)
{
    QStringList found;
    for (QString t : texts) {
        t.remove(QLatin1Char('&'));
        for (const QString &w : kBrazilianWords)
            if (t.contains(
                    QRegularExpression(QStringLiteral("\\b%1").arg(w), QRegularExpression::CaseInsensitiveOption)))
                found << t;
    }
    return found;
}

// The messages of a Qt catalogue (.qm): context, source text and comment of each.
struct CatalogueMessage
{
    QByteArray context, source, comment;
    QString translation;
};

std::vector<CatalogueMessage> catalogueMessages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray qm = f.readAll();
    const auto u32 = [&qm](qsizetype at) { return qFromBigEndian<quint32>(qm.constData() + at); };
    std::vector<CatalogueMessage> messages;
    for (qsizetype at = 16; at + 5 <= qm.size();) {
        const char tag = qm.at(at);
        const qsizetype length = u32(at + 1);
        at += 5;
        if (tag == 0x69) { // the messages
            CatalogueMessage m;
            for (qsizetype p = at; p < at + length;) {
                const char field = qm.at(p++);
                if (field == 1) { // end of a message
                    messages.push_back(m);
                    m = CatalogueMessage();
                } else if (field == 3) { // a translation, UTF-16
                    const quint32 n = u32(p);
                    p += 4;
                    if (n != 0xFFFFFFFF) {
                        if (m.translation.isEmpty())
                            for (quint32 i = 0; i + 1 < n; i += 2)
                                m.translation += QChar(qFromBigEndian<quint16>(qm.constData() + p + i));
                        p += n;
                    }
                } else if (field == 6 || field == 7 || field == 8) { // source, context, comment
                    const qsizetype n = u32(p);
                    (field == 6 ? m.source : field == 7 ? m.context : m.comment) = qm.mid(p + 4, n);
                    p += 4 + n;
                } else if (field == 5) {
                    p += 4;
                }
            }
        }
        at += length;
    }
    return messages;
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
    const zz::test::ProgramTexts programTexts;
    EXPECT_TRUE(programTexts.european);
    EXPECT_EQ(questionButtons(),
              (QStringList{QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")}));
    const QStringList tips = previewTips();
    for (const char *tip : {"Página seguinte", "Ampliar", "Imprimir", "Retrato", "Configurar página"})
        EXPECT_TRUE(tips.contains(QString::fromUtf8(tip))) << tip;
    for (const char *english : {"Next page", "Zoom in", "Print", "Portrait", "Page setup"})
        EXPECT_FALSE(tips.contains(QString::fromLatin1(english))) << english;
    // Qt's own catalogue answers where it has the text (the line edit's menu, the file dialog).
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
    const ListedFolder listed;
    const QStringList dialogTexts = fileDialogTexts(listed.dir.path());
    const std::string shown = dialogTexts.join(QLatin1Char('|')).toStdString();
    for (const char *english : {"Look in:", "Folder", "File name:", "Files of type:", "Back", "Cancel", "Name", "Type",
                                "Files", "Sidebar", "Detail View", "Parent Directory", "Computer", "Date Modified",
                                "All Files (*)", "plain text document", "2.34 KiB"})
        EXPECT_FALSE(dialogTexts.contains(QString::fromLatin1(english))) << english << ": " << shown;
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Computador"))) << shown;
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Ficheiros do tipo:"))) << shown;
    EXPECT_TRUE(brazilianIn(dialogTexts).isEmpty()) << brazilianIn(dialogTexts).join(QLatin1Char('|')).toStdString();
    // Dates, sizes and types as the program writes them, not "16 Dec 2026 23:52:07".
    for (const QString &expected : listed.expected())
        EXPECT_TRUE(dialogTexts.contains(expected)) << expected.toStdString() << ": " << shown;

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

// Every text of Qt's Brazilian catalogue in what the clerk can see (dialogs, buttons, the
// fields' menus, file and database errors, key names): never a Brazilian word, and never the
// English text where that catalogue has Portuguese.
TEST(Translations, NoBrazilianWordsAndNoEnglishWhereQtHasPortuguese)
{
    const zz::test::ProgramTexts programTexts;
    ASSERT_TRUE(programTexts.european);
    const QString brazilian = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm");
    const std::vector<CatalogueMessage> messages = catalogueMessages(brazilian);
    ASSERT_GT(messages.size(), 1000u) << brazilian.toStdString();
    const QSet<QByteArray> seen{"QPlatformTheme",
                                "QGnomeTheme",
                                "QDialogButtonBox",
                                "QMessageBox",
                                "QProgressDialog",
                                "QFileDialog",
                                "QFileSystemModel",
                                "QAbstractFileIconProvider",
                                "QPrintDialog",
                                "QPrintWidget",
                                "QPrintSettingsOutput",
                                "QPrintPropertiesDialog",
                                "QPrintPropertiesWidget",
                                "QPageSetupWidget",
                                "QPrintPreviewDialog",
                                "QCupsJobWidget",
                                "QCupsPrinterSupport",
                                "QPageSize",
                                "QLineEdit",
                                "QWidgetTextControl",
                                "QAbstractSpinBox",
                                "QUnicodeControlCharacterMenu",
                                "QScrollBar",
                                "QComboBox",
                                "QTabBar",
                                "QShortcut",
                                "QFile",
                                "QFileDevice",
                                "QIODevice",
                                "QSaveFile",
                                "QPSQLDriver",
                                "QPSQLResult",
                                "QSQLiteDriver",
                                "QSQLiteResult",
                                "QODBCDriver",
                                "QODBCResult"};
    int checked = 0;
    for (const CatalogueMessage &m : messages) {
        // The About Qt box (rich text), which the program never opens.
        if (!seen.contains(m.context) || m.source.startsWith('<'))
            continue;
        ++checked;
        const QString text = QCoreApplication::translate(m.context.constData(), m.source.constData(),
                                                         m.comment.isEmpty() ? nullptr : m.comment.constData());
        const std::string where = (m.context + " \"" + m.source + "\": ").toStdString() + text.toStdString();
        EXPECT_TRUE(brazilianIn({text}).isEmpty()) << where;
        if (!m.translation.isEmpty() && m.translation != QString::fromUtf8(m.source)) {
            EXPECT_NE(text, QString::fromUtf8(m.source)) << where;
        }
    }
    EXPECT_GT(checked, 300);

    // The fields' menus as the clerk opens them.
    QLineEdit line;
    QPlainTextEdit lines;
    QStringList menus;
    for (QMenu *menu : {line.createStandardContextMenu(), lines.createStandardContextMenu()}) {
        for (QAction *a : menu->actions())
            menus << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        delete menu;
    }
    for (const char *portuguese : {"Cortar", "Apagar", "Seleccionar Tudo"})
        EXPECT_EQ(menus.count(QString::fromUtf8(portuguese)), 2) << portuguese << ": " << menus.join('|').toStdString();

    // The PostgreSQL driver's refusal to connect, as a message quotes it.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("translations"));
        QTemporaryDir nowhere;
        db.setHostName(nowhere.path());
        db.setDatabaseName(QStringLiteral("nenhuma"));
        EXPECT_FALSE(db.open());
        EXPECT_EQ(db.lastError().driverText().toStdString(), "QPSQL: Não foi possível ligar");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("translations"));
}

// Qt's Brazilian catalogue answers only in words Portugal uses. A text with "arquivo" or
// "caractere", or with "configurações" or "padrão" for settings or a default, is the program's
// own where it has one, else stays in English; the others ("padrão" for a pattern) still serve.
TEST(Translations, QtsBrazilianTextsWithWordsPortugalDoesNotUseAreLeftOut)
{
    const zz::test::ProgramTexts programTexts;
    ASSERT_TRUE(programTexts.european);
    struct Case
    {
        const char *context;
        const char *source;
        const char *shown;
    };
    const Case cases[] = {
        // Translated by the program.
        {"QXmlStream", "Invalid XML character.", "Carácter XML inválido."},
        {"QShortcut", "Settings", "Definições"},
        {"QCupsJobWidget", "Standard", "Normal"},
        // Nowhere in Portugal's words: English.
        {"QImageReader", "File not found", "File not found"},
        {"QRegularExpression", "unrecognized character follows \\", "unrecognized character follows \\"},
        {"QStateMachine", "Missing default state in history state '%1'", "Missing default state in history state '%1'"},
        {"QGuiApplication", "Default window icon.", "Default window icon."},
        // Brazilian and European alike.
        {"QRegularExpression", "\\ at end of pattern", "\\ no fim do padrão"},
        {"QXmlStream", "Attribute '%1' redefined.", "Atributo '%1' redefinido."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source).toStdString(), c.shown) << c.source;
}

// Qt's number inputs write as Portugal does, whatever the machine's language: the page set-up's
// sizes and margins say "210,00", not "210.00".
TEST(Translations, QtsNumberInputsWriteAsPortugalDoes)
{
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPageSetupDialog dialog(&printer);
    dialog.show();
    QStringList numbers;
    for (QDoubleSpinBox *b : dialog.findChildren<QDoubleSpinBox *>())
        numbers << b->text();
    dialog.close();
    const std::string shown = numbers.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(numbers.filter(QStringLiteral("210,00")).isEmpty()) << shown;
    EXPECT_TRUE(numbers.filter(QRegularExpression(QStringLiteral("[0-9][.][0-9]"))).isEmpty()) << shown;
}

// The print dialog's "..." opens the program's own file dialog: Portuguese texts, and dates,
// sizes and types as the program writes them.
TEST(Translations, PrintToFileChoosesInTheProgramsFileDialog)
{
    const zz::test::ProgramTexts programTexts;
    ASSERT_TRUE(programTexts.european);
    zz::files::prepareEveryFileDialog();
    const ListedFolder listed;
    // Printing to a file whatever printers the machine has: the "..." is then enabled.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(listed.dir.filePath(QStringLiteral("recibos.pdf")));
    QPrintDialog dialog(&printer);
    dialog.show();
    QToolButton *browse = nullptr;
    for (QToolButton *b : dialog.findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("...") && b->isVisible() && b->isEnabled())
            browse = b;
    ASSERT_TRUE(browse);
    QStringList texts;
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!files || opened)
            return;
        opened = true;
        texts = fileDialogTexts(*files);
        files->reject();
    });
    poll.start(50);
    // A dialog left open is closed, by a timer that ends with this test.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (auto *w = QApplication::activeModalWidget(); w && w != &dialog)
            w->close();
    });
    rescue.start(60000);
    browse->click();
    poll.stop();
    dialog.close();
    ASSERT_TRUE(opened);
    const std::string shown = texts.join(QLatin1Char('|')).toStdString();
    for (const char *english : {"Print To File ...", "Look in:", "File name:", "Files of type:", "Cancel", "Name",
                                "Date Modified", "plain text document", "2.34 KiB", "Folder"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english << ": " << shown;
    EXPECT_TRUE(texts.contains(QStringLiteral("Imprimir Para Ficheiro ..."))) << shown;
    EXPECT_TRUE(brazilianIn(texts).isEmpty()) << shown;
    for (const QString &expected : listed.expected())
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << ": " << shown;
}

// The fixed-width files quote why a file could not be written, in the program's words.
TEST(Translations, FileErrorsOfTheFixedWidthFilesInEuropeanPortuguese)
{
    const zz::test::ProgramTexts programTexts;
    ASSERT_TRUE(programTexts.european);
    QTemporaryDir dir;
    const auto refusal = [](const QString &path) {
        try {
            zz::FixedWidthFile file(path);
            file.commit();
        } catch (const zz::Error &e) {
            return e.message();
        }
        return QString();
    };
    // A folder where the file should be; a name longer than the disk allows, found when the
    // file is put in place.
    const QString folder = dir.filePath(QStringLiteral("SegSocial"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString tooLong = dir.filePath(QString(300, QLatin1Char('s')) + QStringLiteral(".txt"));
    EXPECT_EQ(refusal(folder).toStdString(),
              QStringLiteral("Não foi possível criar o ficheiro %1: O nome do ficheiro é o de uma pasta")
                  .arg(folder)
                  .toStdString());
    EXPECT_EQ(refusal(tooLong).toStdString(),
              QStringLiteral("Não foi possível gravar o ficheiro %1: o nome é demasiado comprido")
                  .arg(tooLong)
                  .toStdString());
}
