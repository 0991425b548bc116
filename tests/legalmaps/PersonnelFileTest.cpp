/*
 * Runs the yearly personnel file from database rows to finished text file and checks both the
 * bytes written and the refusals. The fixture inserts one company, three establishments and three
 * workers with receipts; write() then rebuilds the intermediate tables from those rows and has the
 * writer turn them into fixed-width records at a path in a temporary folder. Tests change the rows
 * or the contact before calling write(), because each call starts again from the current data. A
 * run reports its problems, its record count and its notices, and the tests compare these with
 * what is on disk. The last test covers only how the output path is formed from the general
 * parameters.
 */
#include "legalmaps/jobs/PersonnelTablesFile.h"
#include "legalmaps/jobs/PersonnelTablesRebuild.h"
#include "legalmaps/store/PersonnelTablesStore.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "tests/legalmaps/PersonnelFixture.h"
#include "tests/support/FixedLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zz::legalmaps;
using zz::test::FieldCheck;
using zz::test::matchesLayout;

namespace {

// Reads raw bytes with no text conversion, so line ends and encoding take part in comparisons. A
// file that can't be opened gives a marker instead of an empty array, which keeps a deleted file
// distinct from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Establishments 1, 3 and 7; a worker in each: 900.00 of base pay with 5 overtime hours, one
// without base pay, one of 37.5 weekly hours.
class PersonnelFile : public ::testing::Test, public zz::test::PersonnelCompany
{
protected:
    PersonnelFile()
    {
        // The row must carry REGISTO 1: moving it to 2 makes the run fail for lack of company
        // data. NROPESSOAS, the capital and the percentages are chosen to fit their columns, and
        // tests that push one out of range put these same values back.
        company->exec(QStringLiteral(
            "INSERT INTO EMPRESAQP (REGISTO, NIF, NOME, MORADA, LOCALIDADE, CODPOSTAL, CODPOSTALDESCRI, TELEFONE, FAX, "
            "EMAIL, ANEXO1, ANEXO2A, ANEXI2B, ANEXO2C, CAE, ANEXO3, CONSTITUICAO, NROPESSOAS, CAPITALSOCIAL, "
            "PRCPRIVADONAC, PRCESTRANGEIRO, PRCPUBLICO, VOLUMENEGOCIOS) VALUES (1, '500000000', 'Empresa Exemplo, "
            "Lda', "
            "'Rua Direita 1', 'Porto', '4000001', 'Porto', '222000000', '222000001', 'geral@exemplo.pt', '131201', "
            "'1', '2', '3', '25110', '12', '1998', 3, 50, 100, 0, 0, 1234567.89)"));
        // The codes have gaps on purpose. The file numbers establishments by their own count from
        // 0, so code 7 must come out as order 0002, which a consecutive series of codes would not
        // show as clearly.
        for (int est : {1, 3, 7})
            addEstablishment(est);
        // The accented letters matter: this record must still be 146 bytes long, which holds only
        // if each character is written as a single byte.
        addWorker(1, 1, QStringLiteral("Ana Conceição"));
        const int a = addReceipt(1, 1);
        // Ana's three lines land in different columns. The 1000 on code 1 less the 100 deducted on
        // code 40 gives VALORCOL1 = 900.00, written 00090000; the 75 on code 30 gives VALORCOL3 =
        // 00007500, and its 5 hours give HORAS2 = 005.
        addLine(a, 1, 1000, 0);
        addLine(a, 30, 75, 0, 5, "Hrs");
        addLine(a, 40, 0, 100, 2, "Dias");
        addWorker(3, 2);
        // With only code 20 on the receipt, the 120 goes to VALORCOL2 while VALORCOL1 and HORAS1
        // stay zero, and the flag becomes 2 instead of the 0 that Ana gets.
        addLine(addReceipt(3, 2), 20, 120, 0);
        addWorker(7, 3, QString(), 37.5);
        addLine(addReceipt(7, 3), 1, 800, 0);
        // Only the name is set here. No file exists until a run succeeds, and the test of the
        // overlong telephone relies on that.
        path = dir.filePath(QStringLiteral("QP_2024.txt"));
    }

    // Rebuilds before every write, so a row changed by a test reaches the tables the writer reads.
    // Both steps get the same name and year.
    PersonnelFileRun write(const PersonnelContact &c)
    {
        const PersonnelTables t = rebuildPersonnelTables(*company, {QStringLiteral("ANA"), kYear, 4});
        // A failed rebuild is returned in the shape of a failed write: its message as the only
        // problem and zero records. Tests can therefore look for a problem without knowing which
        // of the two steps raised it.
        if (!t.complete())
            return {QStringList{t.failure}, 0, {}};
        return writePersonnelTablesFile(*company, QStringLiteral("ANA"), kYear, c, path);
    }
    PersonnelFileRun write() { return write(contact()); }
    // A contact that fits the record. The second telephone is left empty to show that a missing
    // number is filled with nine zeros. Being a copy, it can be altered by a test before it is
    // passed to write().
    static PersonnelContact contact()
    {
        return {QStringLiteral("Maria Silva"), QStringLiteral("912345678"), QString(), QStringLiteral("222000001"),
                QStringLiteral("maria@exemplo.pt")};
    }

    // Removes the folder and its contents when the fixture is destroyed, so no test sees a file
    // left by another.
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(PersonnelFile, RecordsFollowTheLayout)
{
    const PersonnelFileRun run = write();
    ASSERT_TRUE(run.complete()) << run.problems.join(QLatin1Char('\n')).toStdString();
    // One contact record, one company record, then three for each of the three remaining types: 1
    // + 1 + 3 + 3 + 3 = 11.
    EXPECT_EQ(run.records, 11);
    const QByteArray bytes = readAll(path);
    // The whole file, byte for byte, against the one checked by hand.
    EXPECT_EQ(bytes, readAll(QStringLiteral(ZZ_TEST_FIXTURES "/legalmaps/quadro-pessoal.txt")));
    const QList<QByteArray> raw = bytes.split('\n');
    ASSERT_EQ(raw.size(), 12); // the last CR LF ends the file
    // Lengths in file order, without the line end. They agree with the last fields checked below:
    // the version starts at 290 and is 20 wide, ending at 309; BENEFICIARIO starts at 136 and is
    // 11 wide, ending at 146.
    const int lengths[] = {309, 307, 258, 258, 258, 32, 32, 32, 146, 146, 146};
    for (int i = 0; i < 11; ++i) {
        // Splitting at LF leaves the CR on each piece, so it is checked first and then taken off
        // the length.
        EXPECT_TRUE(raw.at(i).endsWith('\r')) << i;
        EXPECT_EQ(raw.at(i).size() - 1, lengths[i]) << i;
    }
    const QStringList lines = zz::readFixedWidthFile(path);
    // Each entry gives the line counted from 0, a label, the first column counted from 1, the
    // width and the expected text. Text is padded with spaces on the right, numbers with zeros on
    // the left. Amounts are in hundredths (a capital of 50 gives 000000005000), weekly hours in
    // tenths (37.5 gives 375), but capital shares in whole units (100 gives 0100). Dates take
    // eight digits or only year and month, and a missing promotion date is all zeros. Worker
    // records refer to the establishment by its order in the file, not by its code.
    EXPECT_TRUE(matchesLayout(lines, {
                                         {0, "type", 1, 2, QStringLiteral("00")},
                                         {0, "contact", 3, 100, QStringLiteral("Maria Silva").leftJustified(100)},
                                         {0, "telephone 1", 103, 9, QStringLiteral("912345678")},
                                         {0, "telephone 2", 112, 9, QStringLiteral("000000000")},
                                         {0, "fax", 121, 9, QStringLiteral("222000001")},
                                         {0, "producer", 190, 60, QStringLiteral("QarnSoftware").leftJustified(60)},
                                         {0, "version", 290, 20, QStringLiteral("Versão 3.0").leftJustified(20)},
                                         {1, "type", 1, 2, QStringLiteral("10")},
                                         {1, "NIF", 3, 9, QStringLiteral("500000000")},
                                         {1, "year", 12, 4, QStringLiteral("2024")},
                                         {1, "NROPESSOAS", 267, 5, QStringLiteral("00003")},
                                         {1, "CAPITALSOCIAL", 272, 12, QStringLiteral("000000005000")},
                                         {1, "PRCPRIVADONAC", 284, 4, QStringLiteral("0100")},
                                         {1, "VOLUMENEGOCIOS", 296, 12, QStringLiteral("000123456789")},
                                         {2, "order", 3, 4, QStringLiteral("0000")},
                                         {3, "order", 3, 4, QStringLiteral("0001")},
                                         {4, "order", 3, 4, QStringLiteral("0002")},
                                         {4, "NOME", 7, 60, QStringLiteral("Estabelecimento 7").leftJustified(60)},
                                         {2, "postal code", 127, 7, QStringLiteral("4000001")},
                                         {2, "locality", 134, 20, QStringLiteral("Porto").leftJustified(20)},
                                         {2, "telephone", 154, 9, QStringLiteral("221234567")},
                                         {2, "NROPESSOAS", 254, 5, QStringLiteral("00012")},
                                         {5, "order", 3, 4, QStringLiteral("0000")},
                                         {7, "order", 3, 4, QStringLiteral("0002")},
                                         {5, "IREGTRABNRO", 7, 5, QStringLiteral("00345")},
                                         {5, "CODCRSS", 12, 2, QStringLiteral("13")},
                                         {5, "DATAIRT", 14, 8, QStringLiteral("20010305")},
                                         {5, "DATAINICIOIRT", 22, 6, QStringLiteral("200104")},
                                         {8, "establishment", 3, 4, QStringLiteral("0000")},
                                         {9, "establishment", 3, 4, QStringLiteral("0001")},
                                         {10, "establishment", 3, 4, QStringLiteral("0002")},
                                         {8, "order", 12, 2, QStringLiteral("01")},
                                         {9, "order", 12, 2, QStringLiteral("01")},
                                         {8, "FUNCNOME", 14, 40, QStringLiteral("Ana Conceição").leftJustified(40)},
                                         {8, "birth", 54, 6, QStringLiteral("197003")},
                                         {8, "admission", 60, 6, QStringLiteral("201009")},
                                         {8, "promotion", 66, 6, QStringLiteral("000000")},
                                         {8, "VALORCOL1", 72, 8, QStringLiteral("00090000")},
                                         {8, "VALORCOL3", 88, 8, QStringLiteral("00007500")},
                                         {8, "HORAS1", 104, 3, QStringLiteral("160")},
                                         {8, "HORAS2", 107, 3, QStringLiteral("005")},
                                         {8, "HORASSEM", 110, 3, QStringLiteral("400")},
                                         {8, "flag", 113, 1, QStringLiteral("0")},
                                         {8, "CATPROF", 114, 5, QStringLiteral("00123")},
                                         {8, "CODPROFISS", 119, 6, QStringLiteral("007212")},
                                         {8, "HABILITACOES", 125, 3, QStringLiteral("012")},
                                         {8, "NACIONAL", 128, 3, QStringLiteral("001")},
                                         {8, "codes", 131, 5, QStringLiteral("13122")},
                                         {8, "BENEFICIARIO", 136, 11, QStringLiteral("11122233344")},
                                         {9, "VALORCOL1", 72, 8, QStringLiteral("00000000")},
                                         {9, "VALORCOL2", 80, 8, QStringLiteral("00012000")},
                                         {9, "HORAS1", 104, 3, QStringLiteral("000")},
                                         {9, "flag", 113, 1, QStringLiteral("2")},
                                         {10, "HORASSEM", 110, 3, QStringLiteral("375")},
                                     }));
    // The file's paid hours stay in the table; a rebuild computes them again.
    EXPECT_EQ(count(QStringLiteral("SELECT HORAS1 FROM QUADPESSOALDET WHERE FUNCNRO = 1")), 160);
}

TEST_F(PersonnelFile, TheHundredthWorkerOfAnEstablishmentStartsAgain)
{
    // Codes start at 10 to stay clear of workers 1 to 3. These 100 join Ana in establishment 1.
    for (int f = 10; f < 110; ++f) {
        addWorker(1, f);
        addLine(addReceipt(1, f), 1, 1000, 0);
    }
    const PersonnelFileRun run = write();
    ASSERT_TRUE(run.complete()) << run.problems.join(QLatin1Char('\n')).toStdString();
    const QStringList lines = zz::readFixedWidthFile(path);
    // Records 40 of establishment 1 start at line 8: 101 workers.
    EXPECT_TRUE(matchesLayout(lines, {{8, "order", 12, 2, QStringLiteral("01")},
                                      {8 + 98, "order", 12, 2, QStringLiteral("99")},
                                      {8 + 99, "order", 12, 2, QStringLiteral("01")},
                                      {8 + 100, "order", 12, 2, QStringLiteral("02")},
                                      {8 + 101, "order", 12, 2, QStringLiteral("01")}}));
}

// A run with any problem must leave an earlier file exactly as it was, neither truncated, replaced
// nor removed. Each case breaks one thing in otherwise valid data.
TEST_F(PersonnelFile, AnyProblemWritesNothing)
{
    struct Case
    {
        const char *what;
        QString arrange;
        // Restores valid data before the next case. Without it, a leftover problem would keep the
        // record count at zero and the file unchanged, and the later cases would no longer prove
        // anything by those checks.
        QString undo;
        QString expected; // a problem contains it
    };
    // Several values sit just past a limit. 100000 persons needs six digits where the column has
    // five; 1,000,000.00 is 100000000 in hundredths, nine digits for a column of eight; 37.55
    // hours is 375.5 tenths, so it would need rounding; and zone 223 before a seven-digit
    // telephone makes ten digits instead of nine. Such values are refused, not cut or rounded.
    const std::vector<Case> cases = {
        {"no company data", QStringLiteral("UPDATE EMPRESAQP SET REGISTO = 2"),
         QStringLiteral("UPDATE EMPRESAQP SET REGISTO = 1"), QStringLiteral("Dados da Empresa Inexistente ... ")},
        {"unknown postal code", QStringLiteral("UPDATE ESTABEL SET CODPOSTAL = '9999-999' WHERE CODIGO = 3"),
         QStringLiteral("UPDATE ESTABEL SET CODPOSTAL = '4000-001' WHERE CODIGO = 3"),
         QStringLiteral("Código Postal Inexistente... 9999-999")},
        {"missing profession", QStringLiteral("UPDATE FUNC SET PROFISSAO = 77 WHERE CODIGO = 2"),
         QStringLiteral("UPDATE FUNC SET PROFISSAO = 1 WHERE CODIGO = 2"), QStringLiteral("Profissão Inválida : 77")},
        {"missing nationality", QStringLiteral("UPDATE FUNC SET NACIONALIDADE = 9 WHERE CODIGO = 3"),
         QStringLiteral("UPDATE FUNC SET NACIONALIDADE = 1 WHERE CODIGO = 3"),
         QStringLiteral("Nacionalidade Inválida : 9")},
        {"100000 persons", QStringLiteral("UPDATE EMPRESAQP SET NROPESSOAS = 100000"),
         QStringLiteral("UPDATE EMPRESAQP SET NROPESSOAS = 3"), QStringLiteral("NROPESSOAS")},
        {"a capital share of 12.5", QStringLiteral("UPDATE EMPRESAQP SET PRCPRIVADONAC = 12.5"),
         QStringLiteral("UPDATE EMPRESAQP SET PRCPRIVADONAC = 100"), QStringLiteral("PRCPRIVADONAC")},
        {"1,000,000.00 of base pay",
         QStringLiteral("UPDATE RECIBODET SET ABONO = 1000000 WHERE TRSNRO = 1 AND RECNRO = 3"),
         QStringLiteral("UPDATE RECIBODET SET ABONO = 800 WHERE TRSNRO = 1 AND RECNRO = 3"),
         QStringLiteral("Func. 3), campo VALORCOL1")},
        {"weekly hours not whole tenths", QStringLiteral("UPDATE FUNC SET HORASSEMANA = 37.55 WHERE CODIGO = 3"),
         QStringLiteral("UPDATE FUNC SET HORASSEMANA = 37.5 WHERE CODIGO = 3"), QStringLiteral("HORASSEM")},
        {"no birth date", QStringLiteral("UPDATE FUNC SET DATANASC = NULL WHERE CODIGO = 2"),
         QStringLiteral("UPDATE FUNC SET DATANASC = DATADMISSAO WHERE CODIGO = 2"),
         QStringLiteral("Func. 2), campo DATANASC")},
        {"an empty one-character code", QStringLiteral("UPDATE FUNC SET TIPOCONTRACTO = '' WHERE CODIGO = 1"),
         QStringLiteral("UPDATE FUNC SET TIPOCONTRACTO = '1' WHERE CODIGO = 1"), QStringLiteral("TIPOCONTRACTO")},
        {"a code over its width",
         QStringLiteral("UPDATE SQSSALSTANDARD.CATEGORIAS SET CATPROF = '123456' WHERE CODIGO = 1"),
         QStringLiteral("UPDATE SQSSALSTANDARD.CATEGORIAS SET CATPROF = '123' WHERE CODIGO = 1"),
         QStringLiteral("CATPROF")},
        {"telephone and zone over 9 digits", QStringLiteral("UPDATE ESTABEL SET TELCODZONA = '223' WHERE CODIGO = 1"),
         QStringLiteral("UPDATE ESTABEL SET TELCODZONA = '22' WHERE CODIGO = 1"), QStringLiteral("TELEFONE1")},
    };
    // Shows that the untouched data can be written, so each refusal below comes from the change
    // made by its case.
    ASSERT_TRUE(write().complete());
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Text that no run would produce, so even a rewrite with valid records would show up in the
    // comparison.
    previous.write("o ficheiro anterior\r\n");
    previous.close();
    const QByteArray before = readAll(path);
    for (const Case &c : cases) {
        company->exec(c.arrange);
        const PersonnelFileRun run = write();
        const QString all = run.problems.join(QLatin1Char('\n'));
        // The expected text is only part of a message, so the search runs over all problems joined
        // together. Where it starts with the worker's code, it also ties the problem to the right
        // worker.
        EXPECT_TRUE(all.contains(c.expected)) << c.what << ": " << all.toStdString();
        EXPECT_EQ(run.records, 0) << c.what;
        EXPECT_EQ(readAll(path), before) << c.what;
        company->exec(c.undo);
    }
    // A postal code not of the shape NNNN-NNN is refused like a misfit.
    company->exec(
        QStringLiteral("INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES ('40001', 'Porto')"));
    // The code was added to the postal code table first, so the lookup finds it and only its shape
    // is left as a reason to refuse it.
    company->exec(QStringLiteral("UPDATE ESTABEL SET CODPOSTAL = '40001' WHERE CODIGO = 7"));
    PersonnelFileRun run = write();
    EXPECT_TRUE(run.problems.join(QLatin1Char('\n')).contains(QStringLiteral("40001")))
        << run.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readAll(path), before);
    company->exec(QStringLiteral("UPDATE ESTABEL SET CODPOSTAL = '4000-001' WHERE CODIGO = 7"));

    // Every problem is listed, not only the first.
    company->exec(QStringLiteral("UPDATE FUNC SET PROFISSAO = 77 WHERE CODIGO = 2"));
    company->exec(QStringLiteral("UPDATE ESTABEL SET CODPOSTAL = '9999-999' WHERE CODIGO = 3"));
    run = write();
    // The exact list also fixes the order, establishments before workers although the worker was
    // broken first here, and rules out repeated messages.
    EXPECT_EQ(run.problems, (QStringList{QStringLiteral("Código Postal Inexistente... 9999-999"),
                                         QStringLiteral("Profissão Inválida : 77")}));
    EXPECT_EQ(readAll(path), before);
}

TEST_F(PersonnelFile, WithoutOctoberReceiptsTheContactAndEstablishmentsAreWritten)
{
    // Moves every receipt to month 9, leaving none for October. That is reported as a notice, not
    // a problem, so the run still counts as complete and writes its file.
    company->exec(QStringLiteral("UPDATE RECIBOMAS SET MES = 9"));
    const PersonnelFileRun run = write();
    EXPECT_TRUE(run.complete()) << run.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.notices, QStringList{QStringLiteral("Não foram encontrados movimentos")});
    const QStringList lines = zz::readFixedWidthFile(path);
    QStringList types;
    for (const QString &line : lines)
        types << line.left(2);
    ASSERT_FALSE(types.isEmpty());
    EXPECT_EQ(types.first(), QStringLiteral("00"));
    EXPECT_EQ(types.count(QStringLiteral("00")), 1);
    EXPECT_GT(types.count(QStringLiteral("20")), 0);
    // Types 20 and 30 come in equal numbers, as in the full file.
    EXPECT_EQ(types.count(QStringLiteral("20")), types.count(QStringLiteral("30")));
    // Counts can't be negative, so a sum of zero means that both the company record and the worker
    // records are absent.
    EXPECT_EQ(types.count(QStringLiteral("10")) + types.count(QStringLiteral("40")), 0);
    EXPECT_EQ(run.records, lines.size());
}

TEST_F(PersonnelFile, ContactPhoneTooLongForTheRecord)
{
    // A telephone over nine digits is refused by the record, and nothing is written.
    PersonnelContact longPhone = contact();
    longPhone.phone1 = QStringLiteral("9123456789");
    const PersonnelFileRun run = write(longPhone);
    EXPECT_TRUE(run.problems.join(QLatin1Char('\n')).contains(QStringLiteral("Telefone(1)")));
    // Nothing was written earlier in this test, so a refused run must not leave even an empty file
    // behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PersonnelFile, PathOfTheGeneralParameters)
{
    // The name carries the year and ends in .Txt with a capital T. An exact match matters where
    // file names are case-sensitive.
    EXPECT_TRUE(personnelTablesFilePath(*company, kYear).endsWith(QStringLiteral("/QP_2024.Txt")));
    // With no folder configured, the function throws instead of returning a bare file name, which
    // would resolve against the current directory.
    company->exec(QStringLiteral("UPDATE PARGER SET PATHQUAPESSOAL = NULL"));
    EXPECT_THROW(personnelTablesFilePath(*company, kYear), zz::Error);
}
