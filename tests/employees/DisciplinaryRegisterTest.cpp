// The disciplinary register: entries kept unique by their key, documents copied under names
// that cannot collide or leave the folder, deletions that take only what belongs to the entry,
// the window's checks and rights, and the listing's selection.
#include "employees/jobs/DisciplinaryDocs.h"
#include "employees/store/DisciplinaryDocsStore.h"
#include "employees/ui/DisciplinaryRecordWindow.h"
#include "employees/ui/DisciplinaryReportWindow.h"
#include "employees/ui/reports/DisciplinaryReport.h"
#include "platform/report/PageModel.h"
#include "tests/support/ChapterSession.h"
#include "tests/support/ColleagueWrite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zz;
using namespace zz::employees;

namespace {

// Exercises the disciplinary register from three sides: the store's functions, the record window,
// and the listing with its selection window. The base fixture gives each test a session, four
// employees of establishment 1 and a documents folder; the derived one adds the window's rights
// and a helper that walks its inputs. An entry is told apart by establishment, employee, process,
// phase and date, and its documents hang on that key with a page number and a file name. Races are
// played on a second connection, whose write is put inside or between the steps of the first.
class Disciplinary : public ::testing::Test
{
protected:
    test::ChapterSession s{QStringLiteral("Funcionarios")};
    // Bound to the session's database, so it must stay declared after s: members are initialised
    // in the order of their declaration.
    Database &db = s.db();
    QString folder;

    Disciplinary()
    {
        // Category 1 and establishment 1 are what the employees below refer to. Each is inserted
        // only when no row has that code, so data the session already holds does not collide.
        if (s.count(QStringLiteral("SELECT COUNT(*) FROM SQSSALSTANDARD.CATEGORIAS WHERE CODIGO = 1")) == 0)
            DTDATABASE().SALSTANDARD->exec(
                QStringLiteral("INSERT INTO CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Escriturário')"));
        if (s.count(QStringLiteral("SELECT COUNT(*) FROM ESTABEL WHERE CODIGO = 1")) == 0)
            db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede')"));
        // The last argument goes to ACTUAL, and the listing tests count on this spread: Ivo (16)
        // is the one employee here with D, and Ana (17) is given no entry by any test.
        addEmployee(1, 5, "Eva", "S");
        addEmployee(1, 15, "Rui", "S");
        addEmployee(1, 16, "Ivo", "D");
        addEmployee(1, 17, "Ana", "N");
        folder = QDir(s.inst.root()).filePath(QStringLiteral("DocsFunc"));
        QDir().mkpath(folder);
        // The path is set twice, in the PARGER row and in the running session, and both times in
        // Windows form. The window tests expect their files in the folder made above, so this path
        // has to lead there.
        db.exec(QStringLiteral("UPDATE PARGER SET PATHINFFUNC = ? WHERE ANO = '2024'"),
                {QStringLiteral("C:\\Velquarisen\\DocsFunc")});
        session().PathInfFunc = QStringLiteral("C:\\Velquarisen\\DocsFunc");
    }
    void addEmployee(int est, int cod, const char *nome, const char *actual)
    {
        // Deleting first lets a test call this again for a number that may or may not still exist,
        // as the rounds with a deleting colleague do to bring employee 5 back.
        db.exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {est, cod});
        db.exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, CATEGORIA, ACTUAL, HORASSEMANA) "
                               "VALUES (?, ?, ?, 'E', 1, ?, 40)"),
                {est, cod, QString::fromUtf8(nome), QString::fromLatin1(actual)});
    }
    QString source(const QString &name, const QByteArray &content = "conteúdo")
    {
        // The file is made in a temporary directory apart from the documents folder, so files()
        // counts copies and not originals. It is closed, and with that flushed, when f goes out of
        // scope, so the caller gets the path of a complete file.
        const QString p = QDir(src.path()).filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    }
    // Counts the whole table, not one entry's rows, so a row left under a wrong key shows up too.
    int docRows() { return s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR_DOCS")); }
    // Sorted by name, which lets tests compare the result with a fixed list.
    QStringList files() { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // The establishment is fixed at 1. The default day, 7 March 2024, is what appears as 20240307
    // in the file names and as 07/03/2024 in the window's inputs and messages.
    static DisciplinaryKey key(int cod, const char *proc, int fase, QDate d = QDate(2024, 3, 7))
    {
        return DisciplinaryKey{1, cod, QString::fromUtf8(proc), fase, d};
    }

    // Deletes itself and the source files in it when the fixture ends.
    QTemporaryDir src;
};

// The day belongs to the key. The second save has the same key and replaces the memo, while the
// third differs by a single day and makes a row of its own: three saves, two rows.
TEST_F(Disciplinary, SavingAKeyTwiceKeepsOneRowWithTheLastRemarks)
{
    saveEntry(db, key(5, "P", 2), QStringLiteral("<b>primeiro</b>"), EntryWrite::New);
    saveEntry(db, key(5, "P", 2), QStringLiteral("<i>segundo</i>"), EntryWrite::Stored);
    saveEntry(db, key(5, "P", 2, QDate(2024, 3, 8)), QString(), EntryWrite::New);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")), 2);
    const auto e = findEntry(db, key(5, "P", 2));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->memo.contains(QLatin1String("<i>segundo</i>")));
    EXPECT_FALSE(findEntry(db, key(5, "P", 3)));
}

// The expected names read phase 2, page 3, establishment 1, employee 45, then the date; the
// process number, here one with a path in it, does not appear. The extension is what follows the
// last dot, with its case kept, so a.tar.gz gives gz. One with a space, a slash or ten letters is
// dropped whole, not shortened.
TEST_F(Disciplinary, DocumentNamesCarryTheKeyAndAPlainExtensionOnly)
{
    const struct
    {
        const char *chosen;
        const char *expected;
    } cases[] = {
        {"x.pdf", "Proc_2_3_1_45_20240307.pdf"},    {"carta.Msg", "Proc_2_3_1_45_20240307.Msg"},
        {"sem", "Proc_2_3_1_45_20240307"},          {"a.b c", "Proc_2_3_1_45_20240307"},
        {"a.muitolongo", "Proc_2_3_1_45_20240307"}, {"a.tar.gz", "Proc_2_3_1_45_20240307.gz"},
        {"a.p/df", "Proc_2_3_1_45_20240307"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(documentBaseName(key(45, "../P7", 2), 3, QString::fromUtf8(c.chosen)), QString::fromUtf8(c.expected))
            << c.chosen;
}

// Pages are counted for each entry: the first entry's second document gets page 2, while the other
// date and the other process begin at 1 again. As the process is not part of the name, two
// processes of the same phase, employee and day arrive at the same one.
TEST_F(Disciplinary, AttachedDocumentsGetTheirOwnFilesInsideTheFolder)
{
    // Two entries of one process and phase on two dates, and processes that look like paths.
    for (const DisciplinaryKey &k : {key(5, "../x", 1), key(5, "../x", 1, QDate(2024, 4, 1)), key(5, "a\\b", 1)})
        saveEntry(db, k, QString(), EntryWrite::New);
    // This document must be attached before the one of process a\b, since the later of the two is
    // the one that takes the suffix.
    const DisciplinaryDocument a = attachDocument(db, folder, key(5, "../x", 1), source(QStringLiteral("a.pdf"), "A"));
    EXPECT_EQ(a.pagina, 1);
    EXPECT_EQ(a.path, QStringLiteral("Proc_1_1_1_5_20240307.pdf"));
    const DisciplinaryDocument b =
        attachDocument(db, folder, key(5, "../x", 1, QDate(2024, 4, 1)), source(QStringLiteral("b.pdf"), "B"));
    const DisciplinaryDocument c = attachDocument(db, folder, key(5, "a\\b", 1), source(QStringLiteral("c.pdf"), "C"));
    const DisciplinaryDocument a2 = attachDocument(db, folder, key(5, "../x", 1), source(QStringLiteral("d.jpg"), "D"));
    EXPECT_EQ(a2.pagina, 2);
    EXPECT_EQ(b.path, QStringLiteral("Proc_1_1_1_5_20240401.pdf"));
    // Same phase, page, employee and date as the first: the name takes a suffix, never the old file.
    EXPECT_EQ(c.path, QStringLiteral("Proc_1_1_1_5_20240307-2.pdf"));
    // The suffixed name comes first because '-' sorts before '.' in character order.
    EXPECT_EQ(files(), (QStringList{"Proc_1_1_1_5_20240307-2.pdf", "Proc_1_1_1_5_20240307.pdf",
                                    "Proc_1_1_1_5_20240401.pdf", "Proc_1_2_1_5_20240307.jpg"}));
    // The content is read back because the name alone would not show an overwrite: the third copy
    // wanted this same name and would have left C here.
    QFile f(documentFile(folder, a.path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("A"));
    // Taken as a path, the process ../x would lead from the documents folder to the installation's
    // root, so nothing beginning with x may turn up there.
    EXPECT_TRUE(QDir(s.inst.root()).entryList({QStringLiteral("x*")}).isEmpty());
    EXPECT_EQ(docRows(), 4);
}

TEST_F(Disciplinary, AFailedCopyLeavesNeitherFileNorRow)
{
    const QString missing = QDir(folder).filePath(QStringLiteral("nao-existe"));
    EXPECT_THROW(attachDocument(db, missing, key(5, "P", 1), source(QStringLiteral("a.pdf"))), Error);
    EXPECT_THROW(attachDocument(db, folder, key(5, "P", 1), QDir(src.path()).filePath(QStringLiteral("falta.pdf"))),
                 Error);
    EXPECT_THROW(attachDocument(db, QString(), key(5, "P", 1), source(QStringLiteral("a.pdf"))), Error);
    EXPECT_EQ(docRows(), 0);
    EXPECT_TRUE(files().isEmpty());
    // The failed attachment must not have created the missing folder on its way.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// The two entries share employee, process and day and differ by phase alone. A delete that matched
// on less than the full key would take the third document too, and both the row count and the file
// list would show it.
TEST_F(Disciplinary, DeletingAnEntryTakesItsDocumentsOnly)
{
    saveEntry(db, key(5, "P", 1), QStringLiteral("um"), EntryWrite::New);
    saveEntry(db, key(5, "P", 2), QStringLiteral("dois"), EntryWrite::New);
    attachDocument(db, folder, key(5, "P", 1), source(QStringLiteral("a.pdf")));
    attachDocument(db, folder, key(5, "P", 1), source(QStringLiteral("b.pdf")));
    const DisciplinaryDocument other = attachDocument(db, folder, key(5, "P", 2), source(QStringLiteral("c.pdf")));
    deleteEntry(db, folder, key(5, "P", 1));
    EXPECT_FALSE(findEntry(db, key(5, "P", 1)));
    EXPECT_TRUE(findEntry(db, key(5, "P", 2)));
    EXPECT_EQ(docRows(), 1);
    EXPECT_EQ(files(), QStringList{other.path});
}

// The entry's delete and a document's attachment, each put inside the other on a second
// connection: a document attached under the held entry goes with it, row and file; one attached
// after the delete took the entry is refused in words and leaves no file.
TEST_F(Disciplinary, ADocumentAttachedBesideTheEntrysDeleteGoesWithItOrIsRefused)
{
    auto colleague = s.inst.company();
    const DisciplinaryKey k = key(5, "P", 1);
    saveEntry(db, k, QStringLiteral("um"), EntryWrite::New);
    {
        // The first connection is the one that writes, the second the one being interrupted: the
        // colleague's delete is put in where db comes to insert the document's row. The quoted
        // text picks out that statement, and started() guards against a test that passes without
        // the two ever having met.
        test::WriteInBetween del(*colleague, db, QStringLiteral("INSERT INTO FUNCPDISCIPLINAR_DOCS"),
                                 [&](Database &o) { deleteEntry(o, folder, k); });
        attachDocument(db, folder, k, source(QStringLiteral("a.pdf")));
        EXPECT_TRUE(del.started());
        EXPECT_EQ(del.refusal(), QString());
    }
    // Neither side was refused, so the end state tells the order: the delete came out last and
    // took the row and the copied file along with the entry.
    EXPECT_FALSE(findEntry(db, k));
    EXPECT_EQ(docRows(), 0);
    EXPECT_EQ(files(), QStringList());

    saveEntry(db, k, QStringLiteral("um"), EntryWrite::New);
    // Gives the entry a document before the second half, so that the delete has a row and a file
    // of its own to remove.
    attachDocument(db, folder, k, source(QStringLiteral("b.pdf")));
    {
        // The roles are swapped: the colleague deletes, and the attachment on db is put in where
        // he comes to the document rows. It has to end in a refusal, and the copy of c.pdf must
        // not stay behind in the folder.
        test::WriteInBetween attach(
            db, *colleague, QStringLiteral("DELETE FROM FUNCPDISCIPLINAR_DOCS"),
            [&](Database &o) { attachDocument(o, folder, k, source(QStringLiteral("c.pdf"))); });
        deleteEntry(*colleague, folder, k);
        EXPECT_TRUE(attach.started());
        EXPECT_TRUE(attach.refusedAsGone()) << attach.refusal().toStdString();
        EXPECT_TRUE(attach.refusal().startsWith(QStringLiteral("O registo do processo P, fase 1, de 07/03/2024")));
    }
    EXPECT_FALSE(findEntry(db, k));
    EXPECT_EQ(docRows(), 0);
    EXPECT_EQ(files(), QStringList());
}

// Two clerks beginning the same new entry, the colleague's save put inside the clerk's: one row,
// the clerk's, and the colleague is told his was stored by another.
TEST_F(Disciplinary, TwoNewEntriesOfOneKeyLeaveOneRow)
{
    auto colleague = s.inst.company();
    const DisciplinaryKey k = key(5, "P", 1);
    {
        // The text runs on to the bracket and the first column, so it fits the insert of an entry
        // and not one into FUNCPDISCIPLINAR_DOCS. If the store's statement begins with another
        // column, this text has to follow, or started() fails.
        test::WriteInBetween his(*colleague, db, QStringLiteral("INSERT INTO FUNCPDISCIPLINAR (MEMO"),
                                 [&](Database &o) { saveEntry(o, k, QStringLiteral("dele"), EntryWrite::New); });
        saveEntry(db, k, QStringLiteral("meu"), EntryWrite::New);
        EXPECT_TRUE(his.started());
        EXPECT_TRUE(his.refusal().contains(QStringLiteral("já existe: foi gravado por outro utilizador")))
            << his.refusal().toStdString();
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")), 1);
    EXPECT_TRUE(findEntry(db, k)->memo.contains(QLatin1String("meu")));
}

TEST_F(Disciplinary, DeletingADocumentWhoseFileIsGoneOrOutsideStillTakesTheRow)
{
    saveEntry(db, key(5, "P", 1), QString(), EntryWrite::New);
    const DisciplinaryDocument a = attachDocument(db, folder, key(5, "P", 1), source(QStringLiteral("a.pdf")));
    // The file is removed behind the store's back, which leaves a row that points to nothing.
    QFile::remove(QDir(folder).filePath(a.path));
    // The result is a message meant for the clerk, not an error thrown: the missing file is
    // reported in it and does not keep the row from being deleted.
    EXPECT_EQ(deleteDocument(db, folder, key(5, "P", 1), 1),
              QStringLiteral("Ficheiro : ") + a.path + QStringLiteral(" ,não foi encontrado"));
    EXPECT_EQ(docRows(), 0);

    // A stored name that points out of the folder opens and deletes nothing.
    const QString outside = QDir(s.inst.root()).filePath(QStringLiteral("x"));
    // An existing file just outside the documents folder, exactly where ../x leads from there.
    // Without it the check at the end could not tell whether something had been deleted.
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Inserted by hand because attachDocument makes up the stored names itself and would not
    // produce this one.
    db.exec(QStringLiteral("INSERT INTO FUNCPDISCIPLINAR_DOCS (ESTABEL, CODIGO, PROCNRO, FASE, DATA, PAGINA, PATH) "
                           "VALUES (1, 5, 'P', 1, ?, 1, '../x')"),
            {QDateTime(QDate(2024, 3, 7), QTime(0, 0))});
    EXPECT_TRUE(documentFile(folder, QStringLiteral("../x")).isEmpty());
    EXPECT_FALSE(deleteDocument(db, folder, key(5, "P", 1), 1).isEmpty());
    // Deleting the entry is the second way to a stored file name, and it too must leave the
    // outside file where it is.
    deleteEntry(db, folder, key(5, "P", 1));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(docRows(), 0);
}

// ---------------------------------------------------------------------------------------
// The window

class DisciplinaryWindow : public Disciplinary
{
protected:
    DisciplinaryWindow()
    {
        const QString all = QStringLiteral("S");
        // S grants a right, and the three are stored under the window's name. Tests make their
        // windows after this has run, and one that needs fewer rights changes or removes this
        // entry first.
        s.rights.insert(
            QStringLiteral("Registo Cadastro Disciplinar"),
            {{QStringLiteral("ACEDER"), all}, {QStringLiteral("ELIMINAR"), all}, {QStringLiteral("IMPRIMIR"), all}});
    }
    // Walks the first page's inputs as a clerk does.
    void enter(DisciplinaryRecordWindow &w, int cod, const QString &proc, const QString &fase, const QString &date,
               const QString &memo)
    {
        // The order matters: the establishment comes before the employee, and the entry's inputs
        // stay read-only until an employee is taken. Setting a text moves no focus, so each leave
        // step is called by hand.
        w.enterEstablishment();
        w.controls().establishment->setText(QStringLiteral("1"));
        // An ASSERT that fails in a helper returns from the helper only; the calling test runs on,
        // and its later checks may then fail for this reason.
        ASSERT_TRUE(w.leaveEstablishment());
        w.controls().employee->setText(QString::number(cod));
        ASSERT_TRUE(w.leaveEmployee());
        w.controls().process->setText(proc);
        w.leaveProcess();
        w.controls().phase->setText(fase);
        ASSERT_TRUE(w.leavePhase());
        w.controls().date->setText(date);
        ASSERT_TRUE(w.leaveDate());
        // A null memo leaves the remarks as the window shows them, while an empty string that is
        // not null would clear them.
        if (!memo.isNull())
            w.controls().remarks->setHtml(memo);
        // The answer S is what stores the entry; up to this point the inputs have written nothing.
        w.controls().saveAnswer->setText(QStringLiteral("S"));
        ASSERT_TRUE(w.leaveSaveAnswer());
    }
};

TEST_F(DisciplinaryWindow, AnEntryOnAKeyThatExistsOpensItInsteadOfASecondRow)
{
    DisciplinaryRecordWindow w(db);
    w.show();
    enter(w, 5, QStringLiteral("P"), QStringLiteral("2"), QStringLiteral("07/03/2024"),
          QStringLiteral("<b>defesa</b>"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")), 1);
    // Again on the same key: the remarks come back, "Eliminar" is offered, saving changes them.
    w.controls().process->setText(QStringLiteral("P"));
    // Only process, phase and date are given again. Establishment and employee are still taken
    // after the save, so the same full key comes about.
    w.leaveProcess();
    w.controls().phase->setText(QStringLiteral("2"));
    ASSERT_TRUE(w.leavePhase());
    w.controls().date->setText(QStringLiteral("07/03/2024"));
    // Leaving the date completes the key. At this point a stored entry is looked up, its remarks
    // are shown and its delete is offered.
    ASSERT_TRUE(w.leaveDate());
    EXPECT_TRUE(w.controls().remarks->toPlainText().contains(QLatin1String("defesa")));
    EXPECT_TRUE(w.controls().remove->isEnabled());
    w.controls().remarks->setPlainText(QStringLiteral("alterado"));
    w.controls().saveAnswer->setText(QStringLiteral("S"));
    ASSERT_TRUE(w.leaveSaveAnswer());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")), 1);
    EXPECT_TRUE(findEntry(db, key(5, "P", 2))->memo.contains(QLatin1String("alterado")));
    // The employee's last entry is proposed when the employee is taken again.
    w.controls().employee->setText(QStringLiteral("5"));
    ASSERT_TRUE(w.leaveEmployee());
    EXPECT_EQ(w.controls().process->text(), QStringLiteral("P"));
    EXPECT_EQ(w.controls().phase->text(), QStringLiteral("2"));
    w.enterEstablishment();
    w.close();
}

TEST_F(DisciplinaryWindow, ChecksRefuseWhatIsNotAllowed)
{
    DisciplinaryRecordWindow w(db);
    w.show();
    w.enterEstablishment();
    w.controls().establishment->setText(QStringLiteral("99"));
    EXPECT_FALSE(w.leaveEstablishment());
    w.controls().establishment->setText(QStringLiteral("1"));
    EXPECT_TRUE(w.leaveEstablishment());
    w.controls().employee->setText(QStringLiteral("404"));
    EXPECT_FALSE(w.leaveEmployee());
    // The phase runs from 1 to 4: 5 lies just above, 0 just below, and A is no number. Each gets
    // the same message, which is why it stands three times in the list below.
    for (const char *bad : {"5", "0", "A"}) {
        w.controls().phase->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(w.leavePhase()) << bad;
    }
    w.controls().saveAnswer->setText(QStringLiteral("X"));
    EXPECT_FALSE(w.leaveSaveAnswer());
    w.controls().date->setText(QStringLiteral("31/02/2024"));
    EXPECT_FALSE(w.leaveDate());
    // The first six messages are compared: one for the establishment, one for the employee, three
    // for the phase and one for the answer. Whatever the impossible date brings up comes after
    // them and is left out.
    EXPECT_EQ(s.messages.shown.mid(0, 6),
              (QStringList{"Código de Estabelecimento Inválido !!!", "Código de Funcionário Inválido !!!",
                           "Digite a Fase de [1..4] ...", "Digite a Fase de [1..4] ...", "Digite a Fase de [1..4] ...",
                           "Digite [S..N] ..."}));
    // A process under way keeps the window open; "Cancelar" ends it.
    s.messages.shown.clear();
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(s.messages.shown, QStringList{"Ainda não pode desligar o Programa, finalize o processo em curso ..."});
    w.cancelEntry();
    EXPECT_FALSE(w.inProgress());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")), 0);
}

// An entry is written only under the employee the window took: not under one it took before and
// then refused, nor under none; the entry's inputs take no text meanwhile.
TEST_F(DisciplinaryWindow, NoEntryIsWrittenUnderAnEmployeeTheWindowRefused)
{
    DisciplinaryRecordWindow w(db);
    w.show();
    const auto rows = [&] { return s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")); };
    // Nothing taken yet: the date shown and "S" write nothing.
    EXPECT_TRUE(w.controls().process->isReadOnly());
    // The window fills in a date by itself, so leaving it succeeds. What stops the save on the
    // next line is that no employee has been taken.
    ASSERT_TRUE(w.leaveDate());
    EXPECT_FALSE(w.leaveSaveAnswer());
    EXPECT_EQ(rows(), 0);

    enter(w, 5, QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("07/03/2024"), QStringLiteral("primeira"));
    ASSERT_EQ(rows(), 1);
    EXPECT_FALSE(w.controls().process->isReadOnly());
    // 404 is a number nobody has, A no number at all. Before the first round employee 5 had been
    // taken and an entry saved under him, so both inputs must make the window let go of him.
    for (const char *refused : {"404", "A"}) {
        SCOPED_TRACE(refused);
        w.controls().employee->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(w.leaveEmployee());
        EXPECT_TRUE(w.controls().name->text().isEmpty());
        // Real key events are needed here: setText changes a read-only input as well, so it could
        // not show that the clerk's typing is turned away.
        QTest::keyClicks(w.controls().process, QStringLiteral("Q"));
        EXPECT_TRUE(w.controls().process->text().isEmpty());
        w.leaveProcess();
        ASSERT_TRUE(w.leaveDate());
        EXPECT_FALSE(w.leaveSaveAnswer());
        EXPECT_EQ(rows(), 1);
    }
    // Another establishment: the number typed before names nobody taken there.
    db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (2, 'Fábrica')"));
    // Employee 5 is taken once more, so that the change of establishment below has somebody to
    // drop.
    w.controls().employee->setText(QStringLiteral("5"));
    ASSERT_TRUE(w.leaveEmployee());
    w.controls().establishment->setText(QStringLiteral("2"));
    ASSERT_TRUE(w.leaveEstablishment());
    EXPECT_TRUE(w.controls().process->isReadOnly());
    ASSERT_TRUE(w.leaveDate());
    EXPECT_FALSE(w.leaveSaveAnswer());
    EXPECT_EQ(rows(), 1);
    w.cancelEntry();
    w.close();
}

// A colleague, on a connection of his own, deletes what the clerk writes under after the window
// read it: the employee before the entry is written, the entry before a document is attached.
// Nothing is stored under it (no row, no file), the clerk is told and the window reads again;
// with no colleague the same steps store it.
TEST_F(DisciplinaryWindow, NothingIsWrittenUnderWhatAColleagueDeleted)
{
    struct Case
    {
        const char *name;
        const char *gone; // the message
        bool document;    // attach a document to a stored entry; else write a new entry
    };
    const Case cases[] = {
        {"a new entry",
         "O funcionário 5 (estabelecimento 1) já não existe: foi eliminado ou renumerado por outro "
         "utilizador. Nada foi gravado.",
         false},
        {"a document",
         "O registo do processo P, fase 1, de 07/03/2024, do funcionário 5 (estabelecimento 1) já não "
         "existe: foi eliminado ou renumerado por outro utilizador. Nada foi gravado.",
         true},
    };
    // Works on a connection of its own and commits before it returns, so the window's next step
    // meets the deletion as a finished fact. Documents and entry go in one transaction, so no
    // other connection finds one deleted without the other.
    const auto colleagueDeletes = [&](const char *table) {
        auto other = s.inst.company();
        Transaction t(*other);
        if (QLatin1String(table) == QLatin1String("FUNC")) {
            other->exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 5"));
        } else {
            other->exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR_DOCS WHERE ESTABEL = 1 AND CODIGO = 5"));
            other->exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR WHERE ESTABEL = 1 AND CODIGO = 5"));
        }
        t.commit();
    };
    const auto entries = [&] { return s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")); };
    for (const Case &c : cases) {
        for (const bool colleague : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (colleague ? ", the colleague deleting" : ", alone"));
            // Each round starts from the same state. An earlier one may have left rows and files,
            // or had employee 5 deleted by the colleague, so he is put back too.
            db.exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR_DOCS"));
            db.exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR"));
            addEmployee(1, 5, "Eva", "S");
            for (const QString &f : files())
                QFile::remove(QDir(folder).filePath(f));
            s.messages.shown.clear();
            DisciplinaryRecordWindow w(db);
            w.show();
            if (!c.document) {
                w.enterEstablishment();
                w.controls().establishment->setText(QStringLiteral("1"));
                ASSERT_TRUE(w.leaveEstablishment());
                w.controls().employee->setText(QStringLiteral("5"));
                ASSERT_TRUE(w.leaveEmployee()); // the window took him
                w.controls().process->setText(QStringLiteral("P"));
                w.leaveProcess();
                // No phase is typed: the one the window offers must be valid as it stands.
                ASSERT_TRUE(w.leavePhase());
                w.controls().date->setText(QStringLiteral("07/03/2024"));
                ASSERT_TRUE(w.leaveDate());
                w.controls().remarks->setPlainText(QStringLiteral("queixa"));
                // The deletion has to come after the window took the employee and before the
                // answer. Any earlier, leaveEmployee would already refuse him, and the check made
                // when saving would not be reached.
                if (colleague)
                    colleagueDeletes("FUNC");
                w.controls().saveAnswer->setText(QStringLiteral("S"));
                EXPECT_EQ(w.leaveSaveAnswer(), !colleague);
                if (colleague) {
                    EXPECT_EQ(entries(), 0);
                    EXPECT_EQ(s.messages.shown, QStringList{QString::fromUtf8(c.gone)});
                    // He is no longer the window's: what follows is written under nobody.
                    EXPECT_TRUE(w.controls().name->text().isEmpty());
                    EXPECT_TRUE(w.controls().process->isReadOnly());
                } else {
                    EXPECT_EQ(entries(), 1);
                    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
                }
            } else {
                enter(w, 5, QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("07/03/2024"),
                      QStringLiteral("início"));
                // Index 1 is the page with the entries and their documents. The test selects
                // nothing there, and the document goes to the single entry listed.
                w.controls().pages->setCurrentIndex(1);
                ASSERT_EQ(w.entries().size(), 1);
                const QString file = source(QStringLiteral("carta.pdf"));
                // Takes the place of the file dialog, which would otherwise stay open waiting for
                // a user.
                w.pickDocumentFile = [&](QWidget *) { return file; };
                // The list was read before this, so the window still shows the entry and attaches
                // to a row that is no longer there.
                if (colleague)
                    colleagueDeletes("FUNCPDISCIPLINAR");
                w.attachFile();
                if (colleague) {
                    EXPECT_EQ(docRows(), 0);
                    EXPECT_TRUE(files().isEmpty()) << files().join(u'|').toStdString();
                    EXPECT_EQ(s.messages.shown, QStringList{QString::fromUtf8(c.gone)});
                    EXPECT_TRUE(w.entries().isEmpty()); // read again
                    EXPECT_TRUE(w.documents().isEmpty());
                } else {
                    EXPECT_EQ(docRows(), 1);
                    EXPECT_EQ(files(), QStringList{QStringLiteral("Proc_1_1_1_5_20240307.pdf")});
                    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
                }
                w.controls().pages->setCurrentIndex(0);
            }
            w.cancelEntry();
            w.close();
        }
    }
}

// "Deseja Gravar ?" answered S by keys, while a colleague on his own connection deleted the stored
// entry the window opened, or stored the key of the entry the clerk began: nothing of the clerk's is
// written (never the deleted entry anew, never over his remarks), the clerk is told, and the list
// shows what is stored. Alone, the same keys store the remarks.
TEST_F(DisciplinaryWindow, ASaveBesideAColleaguesDeleteOrNewEntryWritesNothingAnew)
{
    const QString gone = QStringLiteral("O registo do processo P, fase 1, de 07/03/2024, do funcionário 5 "
                                        "(estabelecimento 1) já não existe: foi eliminado ou renumerado por outro "
                                        "utilizador. Nada foi gravado.");
    const QString came = QStringLiteral("O registo do processo P, fase 1, de 07/03/2024, do funcionário 5 "
                                        "(estabelecimento 1) já existe: foi gravado por outro utilizador "
                                        "entretanto. Nada foi gravado.");
    struct Case
    {
        const char *name;
        bool stored;    // the entry is stored before the window opens it
        bool colleague; // the colleague deletes it (stored) or stores it (new)
        // Text the one remaining row must contain at the end; null means that no row may remain.
        const char *memo;
    };
    // The four rows are the pairs of stored or new with colleague or alone. The two run alone show
    // that the keys themselves lead to a save, so in the others it is the colleague's write that
    // prevents it.
    const Case cases[] = {
        {"stored, deleted by the colleague", true, true, nullptr},
        {"stored, alone", true, false, "mudado"},
        {"new, stored by the colleague", false, true, "dele"},
        {"new, alone", false, false, "mudado"},
    };
    // Goes through mouse and key events instead of calling the leave functions, so the window's
    // own handling of the inputs is under test. Selecting everything first makes the typed text
    // replace a value the window has proposed.
    const auto typeIn = [](QLineEdit *e, const QString &text) {
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    // The result of findEntry is dereferenced only when exactly one row is stored. Otherwise a
    // text such as <0 rows> comes back, which fails the comparison with a readable message where
    // an empty result could not be dereferenced.
    const auto memoOf = [&] {
        return s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")) == 1
                   ? findEntry(db, key(5, "P", 1))->memo
                   : QStringLiteral("<%1 rows>").arg(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR"));
        if (c.stored)
            saveEntry(db, key(5, "P", 1), QStringLiteral("antes"), EntryWrite::New);
        s.messages.shown.clear();
        DisciplinaryRecordWindow w(db);
        w.show();
        w.activateWindow();
        // Qt gives keyboard focus to widgets of the active window only, and leaving the date by a
        // click depends on the focus moving.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        typeIn(w.controls().establishment, QStringLiteral("1"));
        typeIn(w.controls().employee, QStringLiteral("5"));
        typeIn(w.controls().process, QStringLiteral("P"));
        typeIn(w.controls().phase, QStringLiteral("1"));
        // From the date straight to the remarks, by a click: the date is left, the entry opened.
        QTest::mouseClick(w.controls().date, Qt::LeftButton);
        w.controls().date->selectAll();
        QTest::keyClicks(w.controls().date, QStringLiteral("07/03/2024"));
        // The click goes to the viewport because a QTextEdit is a scroll area and receives its
        // mouse events there.
        QTest::mouseClick(w.controls().remarks->viewport(), Qt::LeftButton);
        // Checks both directions: a stored entry brings its remarks back, and a new key shows none
        // of them.
        EXPECT_EQ(w.controls().remarks->toPlainText().contains(QLatin1String("antes")), c.stored);
        // Selects the remarks already there, so that the typed text replaces them and is not added
        // to them.
        QTest::keyClick(w.controls().remarks, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.controls().remarks, QStringLiteral("mudado"));
        if (c.colleague) {
            // By now the window has read the key and either opened the entry or found none. The
            // colleague's write falls between that reading and the answer, so only a check made
            // while saving can notice it.
            auto other = s.inst.company();
            if (c.stored)
                other->exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR WHERE ESTABEL = 1 AND CODIGO = 5"));
            else
                other->exec(QStringLiteral("INSERT INTO FUNCPDISCIPLINAR (ESTABEL, CODIGO, PROCNRO, FASE, DATA, MEMO) "
                                           "VALUES (1, 5, 'P', 1, ?, ?)"),
                            {QDateTime(QDate(2024, 3, 7), QTime(0, 0)), QByteArray("dele")});
        }
        typeIn(w.controls().saveAnswer, QStringLiteral("S"));
        if (c.memo)
            EXPECT_TRUE(memoOf().contains(QLatin1String(c.memo))) << memoOf().toStdString();
        else
            EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR")), 0);
        if (c.colleague) {
            EXPECT_EQ(s.messages.shown, QStringList{c.stored ? gone : came});
            // The list must agree with the table after the refusal: empty when the colleague
            // deleted the entry, one row when he stored his own.
            EXPECT_EQ(w.entries().size(), c.stored ? 0 : 1); // read again
        } else {
            EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
        }
        w.cancelEntry();
        w.close();
    }
}

TEST_F(DisciplinaryWindow, DocumentsOfTheSelectedEntryAreAttachedShownAndDeleted)
{
    DisciplinaryRecordWindow w(db);
    QString opened;
    // Stands in for the viewer and keeps the path it is handed; true reports the document as
    // opened.
    w.openDocument = [&](const QString &f) {
        opened = f;
        return true;
    };
    w.show();
    enter(w, 5, QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("07/03/2024"), QStringLiteral("início"));
    w.controls().pages->setCurrentIndex(1);
    ASSERT_EQ(w.entries().size(), 1);
    const QString file = source(QStringLiteral("carta.pdf"));
    w.pickDocumentFile = [&](QWidget *) { return file; };
    w.attachFile();
    ASSERT_EQ(w.documents().size(), 1);
    EXPECT_EQ(w.documents().at(0).path, QStringLiteral("Proc_1_1_1_5_20240307.pdf"));
    w.selectDocument(0);
    w.viewDocument();
    // The row stores a bare file name, while the viewer has to be given the full path inside the
    // documents folder.
    EXPECT_EQ(opened, QDir(folder).filePath(QStringLiteral("Proc_1_1_1_5_20240307.pdf")));
    QFile::remove(opened);
    // Cleared after the file is removed, since the path was needed for that. If it is filled again
    // below, the viewer was called for a file that no longer exists.
    opened.clear();
    w.viewDocument();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(s.messages.shown.last(), QStringLiteral("Seleccione 1º o Ficheiro que Deseja ..."));
    // Document 0 is still the selected one. A missing file stops the viewing but not the delete,
    // which takes the row and names the file in its message.
    w.removeDocument();
    EXPECT_EQ(s.messages.shown.last(), QStringLiteral("Ficheiro : Proc_1_1_1_5_20240307.pdf ,não foi encontrado"));
    EXPECT_TRUE(w.documents().isEmpty());
    EXPECT_EQ(docRows(), 0);
    w.controls().pages->setCurrentIndex(0);
    w.cancelEntry();
}

TEST_F(DisciplinaryWindow, RightsHideTheDeleteAndPrintButtons)
{
    // With this one right turned to N, the entry's delete button and the attachment's both go,
    // while printing stays because its right is left at S.
    s.rights[QStringLiteral("Registo Cadastro Disciplinar")][QStringLiteral("ELIMINAR")] = QStringLiteral("N");
    {
        DisciplinaryRecordWindow w(db);
        w.show();
        w.runFormActivate();
        EXPECT_FALSE(w.controls().remove->isVisible());
        EXPECT_FALSE(w.controls().removeAttachment->isVisibleTo(&w));
        EXPECT_TRUE(w.controls().print->isVisible());
        w.close();
    }
    // Removing the whole entry is a different case from N: a window without any rights on record
    // must hide both buttons, so a missing right counts as refused.
    s.rights.remove(QStringLiteral("Registo Cadastro Disciplinar"));
    DisciplinaryRecordWindow w(db);
    w.show();
    w.runFormActivate();
    EXPECT_FALSE(w.controls().remove->isVisible());
    EXPECT_FALSE(w.controls().print->isVisible());
    w.close();
}

// ---------------------------------------------------------------------------------------
// The listing

QStringList texts(const report::PageModel &m)
{
    // Joins the pages into one list, so tests ask whether a text is printed and not on which page.
    // Searching the list compares whole items: a text matches only if it was laid out as one
    // piece.
    QStringList out;
    for (const auto &page : m.pages)
        out << page.textsInOrder();
    return out;
}

TEST_F(Disciplinary, TheListingLeavesOutEmployeesWithoutEntriesAndPhasesOutsideTheFour)
{
    // saveEntry takes phases that the window would refuse, which is how 7 and 9 get in. Eva has
    // one phase inside the four and one outside, so she is listed with the first alone; Rui has
    // only phase 9 and drops out altogether, as does Ana, who has no entry.
    saveEntry(db, key(5, "P", 1), QStringLiteral("<p>primeira <b>linha</b></p>"), EntryWrite::New);
    saveEntry(db, key(5, "P", 7), QStringLiteral("fase sete"), EntryWrite::New);
    saveEntry(db, key(15, "Q", 9), QStringLiteral("só fora"), EntryWrite::New);
    saveEntry(db, key(16, "R", 4), QStringLiteral("demitido"), EntryWrite::New);
    DisciplinaryListing all;
    all.situation = DisciplinaryListing::Situation::Todos;
    const QStringList t =
        texts(DisciplinaryReport::layout(db, all, QStringLiteral("Empresa X"), QStringLiteral("Rodapé")));
    EXPECT_TRUE(t.contains(QStringLiteral("Eva")));
    EXPECT_TRUE(t.contains(QStringLiteral("Ivo")));
    EXPECT_FALSE(t.contains(QStringLiteral("Rui")));
    EXPECT_FALSE(t.contains(QStringLiteral("Ana")));
    // The remarks are stored as HTML and printed as plain text: the paragraph and its bold word
    // come out as the single item "primeira linha".
    EXPECT_TRUE(t.contains(QStringLiteral("primeira linha")));
    EXPECT_TRUE(t.contains(QStringLiteral("Fase : 1  Início do processo disciplinar")));
    EXPECT_FALSE(t.contains(QStringLiteral("fase sete")));
    EXPECT_FALSE(t.contains(QStringLiteral("só fora")));

    DisciplinaryListing dismissed;
    dismissed.situation = DisciplinaryListing::Situation::Demitidos;
    QStringList codes;
    for (const ListingEmployee &e : listingEmployees(db, dismissed))
        codes << e.actual;
    // Comparing with a list of one checks two things at once: each employee found has D, and there
    // is exactly one.
    EXPECT_EQ(codes, QStringList{"D"});
    const QStringList d = texts(DisciplinaryReport::layout(db, dismissed, QString(), QString()));
    EXPECT_TRUE(d.contains(QStringLiteral("Ivo")));
    EXPECT_FALSE(d.contains(QStringLiteral("Eva")));
}

TEST_F(Disciplinary, TheSelectionWindowChecksItsRangesAndFollowsTheSituation)
{
    DisciplinaryReportWindow w(db);
    w.terminate = [] {};
    report::PageModel printed;
    // Keeps the pages handed to the preview, so the test can search their texts at the end.
    w.previewSink = [&](const report::PageModel &m) { printed = m; };
    w.show();
    w.controls().establishmentTo->setText(QStringLiteral("0"));
    EXPECT_FALSE(w.fieldExit(w.controls().establishmentTo));
    // 10 is accepted as a lower limit by itself; the 9 that follows is refused because the upper
    // limit is measured against it.
    w.controls().employeeFrom->setText(QStringLiteral("10"));
    EXPECT_TRUE(w.fieldExit(w.controls().employeeFrom));
    w.controls().employeeTo->setText(QStringLiteral("9"));
    EXPECT_FALSE(w.fieldExit(w.controls().employeeTo));
    EXPECT_EQ(s.messages.shown,
              (QStringList{"Limite de Estabelecimentos Inválido !!!", "Limite de Funcionários Inválido !!!"}));
    // Ticking the situation must refill the list by itself, as no other step stands between this
    // and the check. The one employee with D is number 16.
    w.controls().dismissed->setChecked(true);
    ASSERT_EQ(w.listed().size(), 1);
    EXPECT_EQ(w.listed().at(0).codigo, 16);
    // Ivo was listed above without having an entry, but the report leaves out employees who have
    // none, so one has to be stored before the preview.
    saveEntry(db, key(16, "R", 4), QStringLiteral("demitido"), EntryWrite::New);
    w.previewReport();
    EXPECT_TRUE(texts(printed).contains(QStringLiteral("Ivo")));
    w.close();
}

} // namespace

namespace {

// The names of the filters the window's own file dialog shows.
QStringList pickFilters(const std::function<QString(QWidget *)> &pick)
{
    // Declared before the timer, so it outlives it: the timer's lambda writes into this list by
    // reference.
    QStringList filters;
    QTimer poll;
    // pick does not return while its modal dialog is open, so the dialog has to be dealt with from
    // inside its event loop. The timer fires there, reads the filters once a file dialog is the
    // active modal widget, and rejects it; without this the test would hang.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            filters = files->nameFilters();
            files->reject();
        }
    });
    poll.start(20);
    // A rejected dialog must give back an empty path, the sign that nothing was chosen.
    EXPECT_TRUE(pick(nullptr).isEmpty());
    return filters;
}

} // namespace

// Uses pickDocumentFile as the window sets it up, where other tests put a function of their own in
// its place. The expected list has one item, so a second filter would fail the test as much as a
// changed name or pattern.
TEST_F(DisciplinaryWindow, TheDocumentDialogNamesItsFilterInPortuguese)
{
    DisciplinaryRecordWindow w(db);
    EXPECT_EQ(
        pickFilters(w.pickDocumentFile),
        QStringList{QStringLiteral("Documentos (*.Pdf *.pdf *.Msg *.msg *.Avi *.avi *.Mpg *.mpg *.Wmv *.wmv *.Jpg "
                                   "*.jpg *.Doc *.doc *.Xls *.xls *.Pps *.pps *.Cdr *.cdr *.Crd *.crd)")});
}
