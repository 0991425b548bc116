// The personnel map read from its page model, and the window's road: rights, contact page,
// confirmation, file and memo.
#include "data/Session.h"
#include "legalmaps/jobs/PersonnelTablesRebuild.h"
#include "legalmaps/ui/PersonnelTablesWindow.h"
#include "legalmaps/ui/reports/PersonnelTablesReport.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/legalmaps/PersonnelFixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zz::legalmaps;
using zz::report::PageModel;

namespace {

// The texts on the line of the given text, left to right, empty ones left out.
QStringList lineOf(const PageModel &model, const QString &text)
{
    // The first item with exactly this text fixes the line; items of that page whose top lies
    // within 0.01 of it belong to the same line. The tolerance absorbs floating-point differences
    // between positions. A text that is not found gives an empty list.
    for (const auto &page : model.pages) {
        for (const auto &hit : page.texts) {
            if (hit.text != text)
                continue;
            std::vector<const zz::report::TextItem *> line;
            for (const auto &t : page.texts)
                if (std::abs(t.rect().top() - hit.rect().top()) < 0.01 && !t.text.isEmpty())
                    line.push_back(&t);
            std::sort(line.begin(), line.end(), [](auto *a, auto *b) { return a->rect().left() < b->rect().left(); });
            QStringList out;
            for (auto *t : line)
                out << t->text;
            return out;
        }
    }
    return {};
}

int occurrences(const PageModel &model, const QString &text)
{
    // Compares whole text items, so a name that is part of a longer text does not count.
    int n = 0;
    for (const auto &page : model.pages)
        for (const auto &t : page.texts)
            n += t.text == text ? 1 : 0;
    return n;
}

class PersonnelMap : public ::testing::Test, public zz::test::PersonnelCompany
{
protected:
    PersonnelMap()
    {
        // gtest builds a new fixture object for each test, so each one starts from these two
        // establishments and two receipts.
        addEstablishment(1);
        addEstablishment(2);
        // Employee 7 of establishment 2 is paid first; Ana of establishment 1 prints first.
        addWorker(2, 7, QStringLiteral("Rui Sousa"));
        // Rui's receipt has the lower number and the earlier day, so printing in receipt order
        // would put him before Ana. That makes the order check on the printed map meaningful.
        addLine(addReceipt(2, 7, 15), 1, 800, 0);
        addWorker(1, 7, QStringLiteral("Ana Conceição"));
        const int a = addReceipt(1, 7, 31);
        addLine(a, 1, 1000, 0);
        addLine(a, 30, 75, 0, 5, "Hrs");
        // Gives the two lines different sex codes: Ana keeps F, printed as 2, and Rui's M prints
        // as 1.
        company->exec(QStringLiteral("UPDATE FUNC SET SEXO = 'M' WHERE ESTABEL = 2"));
    }
    PersonnelMapContext context()
    {
        // The user and year must match those of rebuild(), because the rows are stored per user
        // and year.
        return {QStringLiteral("ANA"), kYear, QStringLiteral("Empresa Exemplo"), QStringLiteral("Rodapé")};
    }
    // A failed ASSERT in a helper leaves just the helper; the calling test records the failure and
    // goes on.
    void rebuild() { ASSERT_TRUE(rebuildPersonnelTables(*company, {QStringLiteral("ANA"), kYear, 4}).complete()); }

    // Stands in for the message boxes: shown collects messages, confirmed the questions asked, and
    // answers holds the replies to give.
    zz::MessageRecorder messages;
};

void allowPrinting(bool on)
{
    // The lookup is session-wide, so a test that sets it clears it again at its end. Any other
    // chapter or program gets false, meaning no rights row.
    zz::setSessionRightsLookup(
        [on](const QString &, const QString &chapter, const QString &program, const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Mapas Legais") || program != QLatin1String("Mapa Quadro de Pessoal"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), on ? QStringLiteral("S") : QStringLiteral("N"));
            return true;
        });
}

} // namespace

TEST_F(PersonnelMap, EachEmployeeOnceLowerEstablishmentFirst)
{
    rebuild();
    QStringList shown;
    // Problems met while laying out are collected in shown, which lets the test read them as a
    // list.
    const PageModel model = PersonnelTablesReport::layout(*company, context(), &shown);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_EQ(occurrences(model, QStringLiteral("Mapa dos Quadros do Pessoal")), 1);
    EXPECT_EQ(occurrences(model, QStringLiteral("Ana Conceição")), 1);
    EXPECT_EQ(occurrences(model, QStringLiteral("Rui Sousa")), 1);
    // The hours are 40 / 5 * 22 = 176, followed by 5 overtime hours and the 40 weekly hours. From
    // 123 on come the codes, looked up in the code tables or taken from the employee, with sex at
    // the end.
    EXPECT_EQ(lineOf(model, QStringLiteral("Ana Conceição")),
              (QStringList{QStringLiteral("1"), QStringLiteral("Ana Conceição"), QStringLiteral("1.000,00"),
                           QStringLiteral("0,00"), QStringLiteral("75,00"), QStringLiteral("0,00"),
                           QStringLiteral("176"), QStringLiteral("5"), QStringLiteral("40"), QStringLiteral("123"),
                           QStringLiteral("7212"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("3"),
                           QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(lineOf(model, QStringLiteral("Rui Sousa")).last(), QStringLiteral("1"));
    // Both names are counted above, so neither position should still be 0 when compared. A smaller
    // top lies higher on the page.
    double ana = 0, rui = 0;
    for (const auto &t : model.pages.front().texts) {
        if (t.text == QLatin1String("Ana Conceição"))
            ana = t.rect().top();
        if (t.text == QLatin1String("Rui Sousa"))
            rui = t.rect().top();
    }
    EXPECT_LT(ana, rui);
    EXPECT_EQ(occurrences(model, QStringLiteral("Empresa Exemplo")), 1);
}

TEST_F(PersonnelMap, AMissingProfessionBlanksTheCodesFromProfessionOn)
{
    company->exec(QStringLiteral("UPDATE FUNC SET PROFISSAO = 77 WHERE ESTABEL = 1"));
    addWorker(1, 8, QStringLiteral("Bruno Silva"));
    addLine(addReceipt(1, 8, 31), 1, 500, 0);
    // addWorker gives profession 1, so Bruno's is changed after he is added. With two employees on
    // the same missing code, the test also shows that the message appears once.
    company->exec(QStringLiteral("UPDATE FUNC SET PROFISSAO = 77 WHERE CODIGO = 8"));
    rebuild();
    QStringList shown;
    const PageModel model = PersonnelTablesReport::layout(*company, context(), &shown);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Profissão Inválida : 77")});
    const QStringList ana = lineOf(model, QStringLiteral("Ana Conceição"));
    // Index 9 is the category, after nine texts from the line's first number to the weekly hours.
    // lineOf drops empty texts, so the blanked codes leave 123 as the last one.
    EXPECT_EQ(ana.mid(9), QStringList{QStringLiteral("123")});
    EXPECT_EQ(lineOf(model, QStringLiteral("Bruno Silva")).mid(9), QStringList{QStringLiteral("123")});
    // The line after them has all its own codes.
    EXPECT_EQ(lineOf(model, QStringLiteral("Rui Sousa")).size(), 17);
}

TEST_F(PersonnelMap, NoReceiptsPrintAnEmptyMap)
{
    // Moves both receipts out of October. The map still prints one page with its title instead of
    // failing.
    company->exec(QStringLiteral("UPDATE RECIBOMAS SET MES = 9"));
    rebuild();
    const PageModel model = PersonnelTablesReport::layout(*company, context());
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_EQ(occurrences(model, QStringLiteral("Mapa dos Quadros do Pessoal")), 1);
    EXPECT_EQ(occurrences(model, QStringLiteral("Ana Conceição")), 0);
}

TEST_F(PersonnelMap, TheWindowChecksTheContactAndWritesTheFile)
{
    QTemporaryDir root;
    // The stored path C:\Qarn\QP.Txt resolves below this root, so the file lands in the temporary
    // folder as QP.Txt.
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", root.path().toUtf8());
    company->exec(QStringLiteral("INSERT INTO EMPRESAQP (REGISTO, NIF, NOME, NROPESSOAS, CAPITALSOCIAL) "
                                 "VALUES (1, '500000000', 'Empresa Exemplo, Lda', 2, 5000)"));
    company->exec(QStringLiteral("UPDATE PARGER SET PATHQUAPESSOAL = 'C:\\Qarn\\QP.Txt' WHERE ANO = ?"), {kYear});
    const QString file = root.filePath(QStringLiteral("QP.Txt"));
    // The window takes its year and user from the shared session, so both are set before it opens.
    zz::Session &s = zz::session();
    s.AnoTrabalho = kYear;
    s.UtilActual = QStringLiteral("ANA");

    allowPrinting(false);
    {
        // Its own block destroys this window before the rights change for the next one.
        PersonnelTablesWindow w(*company);
        w.show();
        w.runFormActivate();
        QApplication::processEvents();
        EXPECT_FALSE(w.controls().fileButton->isVisible());
        EXPECT_FALSE(w.controls().preview->isVisible());
        EXPECT_TRUE(w.controls().close->isVisible());
    }

    allowPrinting(true);
    {
        PersonnelTablesWindow w(*company);
        w.show();
        w.runFormActivate();
        QApplication::processEvents();
        EXPECT_TRUE(w.controls().fileButton->isVisible());
        EXPECT_TRUE(w.controls().preview->isVisible());
        EXPECT_EQ(w.controls().pages->currentIndex(), 0);
        EXPECT_EQ(w.controls().producer->text(), QStringLiteral("QarnSoftware"));

        // Contact and phone are both empty, which gives the joint message. Next the contact is
        // filled and the phone is "0", which counts as missing too. Neither attempt gets as far as
        // the confirmation.
        w.writeFile();
        EXPECT_EQ(messages.shown.value(0), QStringLiteral("O Campo Contacto e Telefone(1) são Obrigatórios"));
        w.controls().contact->setText(QStringLiteral("Maria Silva"));
        w.controls().phone1->setText(QStringLiteral("0"));
        w.writeFile();
        EXPECT_EQ(messages.shown.value(1), QStringLiteral("O Campo Telefone(1) é Obrigatório"));
        EXPECT_TRUE(messages.confirmed.isEmpty());

        w.controls().phone1->setText(QStringLiteral("912345678"));
        // A refusal comes before any work: no file is written and the personnel table still has no
        // rows.
        messages.answers = {false};
        w.writeFile();
        EXPECT_EQ(messages.confirmed,
                  QStringList{QStringLiteral("Processamento Mapa Quadro de Pessoal (Diskette) !!! Confirma ?")});
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QUADPESSOALDET")), 0);

        messages.answers = {true};
        w.writeFile();
        ASSERT_TRUE(QFile::exists(file)) << messages.shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(w.controls().pages->currentIndex(), 1);
        const QStringList lines = w.controls().fileText->toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 8); // 00, 10, two 20, two 30, two 40
        EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("00Maria Silva")));
        EXPECT_EQ(lines.at(6).mid(103, 3), QStringLiteral("160"));

        // The map rebuilds first: 176 computed hours, not the file's 160.
        ASSERT_TRUE(w.rebuild());
        const PageModel model = PersonnelTablesReport::layout(*company, context());
        EXPECT_EQ(lineOf(model, QStringLiteral("Ana Conceição")).value(6), QStringLiteral("176"));

        // Coming back to the window shows the contact page again, with what was typed.
        w.runFormActivate();
        EXPECT_EQ(w.controls().pages->currentIndex(), 0);
        EXPECT_TRUE(w.controls().fileText->toPlainText().isEmpty());
        EXPECT_EQ(w.controls().contact->text(), QStringLiteral("Maria Silva"));
    }
    // Clears the session-wide lookup so later tests do not inherit these rights.
    zz::setSessionRightsLookup({});
}
