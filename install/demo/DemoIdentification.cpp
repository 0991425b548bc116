// The company's identification and its year: the general parameters with the subsidy plan
// and the folders of its files, the letterhead, the personnel-tables identification, two
// establishments, two banks, the cost centres, sectors and departments, and the calendar.
#include "install/demo/DemoSupport.h"

#include "data/Calendar.h"
#include "data/Database.h"

#include <QStringList>

#include <algorithm>

namespace zz::demo {

namespace {

// Inserts one row from a map of column names to values. The names and the table go into the
// statement as text and the values are bound. Columns missing from the map are left to the
// database's defaults, and the map must hold at least one entry for the statement to be valid.
void insertRow(Database &db, const QString &table, const QVariantMap &row)
{
    QStringList columns, marks;
    QVariantList values;
    // The map is walked once for both lists, so the nth value belongs to the nth column.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
}

// Easter Sunday of the Gregorian calendar (the anonymous algorithm).
QDate easterSunday(int year)
{
    // The year's place in the 19-year cycle of the moon. Traced for 2024: a = 10, b = 20, c = 24,
    // d = 5, e = 0, f = 1 and g = 6, then h = 4, i = 6, k = 0, l = 5 and m = 0, which ends at 31
    // March. All divisions are meant to drop the remainder, so the variables must stay integers.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    // Days from 21 March to the full moon that Easter follows, before the correction in m.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // Days from that full moon to the Sunday after it, less one. The 32 keeps the sum from going
    // below zero, where % would give a negative remainder: h is at most 29 and k at most 3.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    // Either 0 or 1; a 1 brings the latest dates forward by a week.
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21, so with h, l and m at zero the division gives month 3 and the remainder
    // plus one gives day 22: 22 March, the earliest possible Easter. For 2024 the sum is 123,
    // month 3 and day 31.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

} // namespace

// Generates the whole year first and marks the holidays afterwards, since the marking only updates
// rows that exist.
void writeDemoCalendar(Database &company, int year)
{
    // As its window generates it, with the national holidays marked: the fixed ones and
    // those that follow Easter (Good Friday, Easter Sunday, Corpus Christi). Carnival and
    // the municipal holiday are the company's choice, and the demo's company works them.
    const QString yearText = QString::number(year);
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, the index at which
    // the list of names is expected to start its week.
    generateCalendarYear(company, yearText, weekdayNames().at(QDate(year, 1, 1).dayOfWeek() % 7));
    const QDate easter = easterSunday(year);
    // Counted from Easter Sunday: for 31 March 2024 they are 29 March, 31 March and 30 May.
    QList<QDate> holidays{easter.addDays(-2), easter, easter.addDays(60)};
    // Only the first pair spells out its type; the list's element type is deduced from it, and the
    // bare braces after it convert to the same.
    for (const auto &[month, d] :
         {std::pair{1, 1}, {4, 25}, {5, 1}, {6, 10}, {8, 15}, {10, 5}, {11, 1}, {12, 1}, {12, 8}, {12, 25}})
        holidays << QDate(year, month, d);
    // Only days still typed 'TB' change, so a holiday on a day of another type keeps that type. A
    // date listed twice does no harm either, as when Corpus Christi falls on 10 June: the second
    // update finds nothing to change.
    for (const QDate &day : holidays)
        company.exec(QStringLiteral("UPDATE CALENDARIO SET TIPODIA = 'FR' WHERE DATA = ? AND TIPODIA = 'TB'"),
                     {QDateTime(day, QTime(0, 0))});
}

// Writes the rows that the rest of the demo refers to by code: establishments, banks, cost
// centres, sectors and departments. writeEmployees uses the same codes, so a change here has to be
// made there too.
void writeIdentification(DemoContext &c)
{
    Database &db = c.company;
    const QString year = c.year();
    const int y = c.today.year();
    const QString name = QStringLiteral("Empresa de Demonstração, Lda");
    // The calendar first: the working days of each month are its own.
    writeDemoCalendar(db, y);
    // Begins after the calendar, which is therefore not part of it; the general parameters and all
    // the tables below are committed together at the end.
    Transaction t(db);
    // One row of general parameters for the year, completed month by month in the loop below
    // before it is inserted. The transaction numbers in it, such as 1, 2 and 7, are those under
    // which writeEmployees saves the fixed transactions.
    QVariantMap p{
        {QStringLiteral("ANO"), year},
        {QStringLiteral("REGISTO"), 1},
        {QStringLiteral("MODRECIBO"), QStringLiteral("1")},
        {QStringLiteral("RECIBOVIA1"), QStringLiteral("Original")},
        {QStringLiteral("RECIBOVIA2"), QStringLiteral("Duplicado")},
        {QStringLiteral("TRFBANCVIA1"), QStringLiteral("Original")},
        {QStringLiteral("MAPCXAVIA1"), QStringLiteral("Original")},
        {QStringLiteral("LOCEMICHQ"), QStringLiteral("Lisboa")},
        {QStringLiteral("LEFTMARG"), 16},
        {QStringLiteral("TOPMARG"), 0},
        {QStringLiteral("CONTAB"), QStringLiteral("N")},
        {QStringLiteral("CONTA_IRS"), QStringLiteral("24220000")},
        {QStringLiteral("CONTA_SIND"), QStringLiteral("27810000")},
        {QStringLiteral("CONTA_TRIB"), QStringLiteral("27820000")},
        {QStringLiteral("DIARIO"), QStringLiteral("SAL")},
        {QStringLiteral("SALARIO_MINIMO"), 820.0},
        {QStringLiteral("FICHBANCO"), kDemoPs2File},
        {QStringLiteral("PATHCXAPREV"), kDemoSocialSecurityFile},
        {QStringLiteral("PATHQUAPESSOAL"), QStringLiteral("C:\\Velquarisen\\QPessoal.Txt")},
        {QStringLiteral("PATHINFFUNC"), QStringLiteral("C:\\Velquarisen\\DocFunc")},
        {QStringLiteral("PATHFOTO"), QStringLiteral("C:\\Velquarisen\\Fotos")},
        {QStringLiteral("ULTMES"), 1},
        // The holiday subsidy is paid with June's pay, the Christmas one with November's.
        {QStringLiteral("P1_DATAPROC"), c.day(6, 30)},
        {QStringLiteral("P1_DUODECIM"), 12},
        {QStringLiteral("P1_NATDATAPROC"), c.day(11, 30)},
        {QStringLiteral("P1_NATDUODECIM"), 12},
        {QStringLiteral("VENCBASE"), 1},
        {QStringLiteral("SUBALIM"), 2},
        {QStringLiteral("SUBFERIAS"), 3},
        {QStringLiteral("SUBNATAL"), 4},
        // The trainee's bursary and the non-resident's pay are base salary too: the printed
        // receipt takes every hourly wage but the liberal's from the base salary.
        {QStringLiteral("ESTAGIO"), 1},
        {QStringLiteral("VENCESTRG"), 1},
        {QStringLiteral("VENCBASELIB"), 7},
        {QStringLiteral("TRSBANCOHORAS_DEB"), 70},
        {QStringLiteral("TRSBANCOHORAS_CRE"), 71},
        {QStringLiteral("REL_CLIENTE"), 0},
        {QStringLiteral("T_ESP_SUBSALIM"), 0},
        {QStringLiteral("T_PREM_PROD"), 0},
        {QStringLiteral("T_PREM_PRODQUALID"), 0},
        {QStringLiteral("T_ATRASOS"), 0},
    };
    for (int m = 1; m <= 12; ++m) {
        // Counted from the calendar just written, so the holidays marked there are already taken
        // into account.
        p.insert(QStringLiteral("DIASUTEIS%1").arg(m), static_cast<int>(calendarWorkingDays(db, year, m).size()));
        // The database clock's collection window of each month: the month itself.
        const QDate first(y, m, 1);
        // The column name is the month in two digits followed by 1 for the start or 2 for the end:
        // June has RELP_DATA061 and RELP_DATA062.
        p.insert(QStringLiteral("RELP_DATA%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(1), QDateTime(first, QTime(0, 0)));
        // A month forward and a day back gives the last day whatever the month's length: from 1
        // February 2024 to 1 March, then 29 February.
        p.insert(QStringLiteral("RELP_DATA%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(2),
                 QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0)));
    }
    insertRow(db, QStringLiteral("PARGER"), p);

    QVariantMap head{{QStringLiteral("ANO"), year}};
    // The letterhead has eight lines and only these three have text; the loop fills the others
    // with empty strings, so that every line's columns are present.
    const QStringList lines{name, QStringLiteral("Rua do Exemplo, 1 - 1100-148 Lisboa"),
                            QStringLiteral("NIF 500000000")};
    for (int i = 1; i <= 8; ++i) {
        const QString n = QString::number(i);
        // Two column families number their lines with two digits, LOGOB01 and LOGOS01, while the
        // others use one, as in LOGODES1.
        const QString b = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        head.insert(QStringLiteral("LOGODES") + n, i <= lines.size() ? lines.at(i - 1) : QString());
        head.insert(QStringLiteral("LOGOFONT") + n, QStringLiteral("Arial"));
        // The first line, the company's name, stands out by size, colour and its LOGOB mark; the
        // third is the only one with LOGOS set.
        head.insert(QStringLiteral("LOGOTAM") + n, i == 1 ? 14 : 9);
        head.insert(QStringLiteral("LOGOCOR") + n, i == 1 ? QStringLiteral("Azul Escuro") : QStringLiteral("Preto"));
        head.insert(QStringLiteral("LOGOB") + b, i == 1 ? QStringLiteral("S") : QStringLiteral("N"));
        head.insert(QStringLiteral("LOGOS") + b, i == 3 ? QStringLiteral("S") : QStringLiteral("N"));
    }
    insertRow(db, QStringLiteral("PARGEROBS"), head);

    // The head count comes from the staff list, so it follows any change there. The tax and social
    // security numbers are repeated in each establishment's row below and must stay equal to
    // these.
    insertRow(db, QStringLiteral("EMPRESAQP"),
              {{QStringLiteral("REGISTO"), 1},
               {QStringLiteral("NOME"), name},
               {QStringLiteral("MORADA"), QStringLiteral("Rua do Exemplo, 1")},
               {QStringLiteral("LOCALIDADE"), QStringLiteral("Lisboa")},
               {QStringLiteral("CODPOSTAL"), QStringLiteral("1100148")},
               {QStringLiteral("CODPOSTALDESCRI"), QStringLiteral("Lisboa")},
               {QStringLiteral("TELEFONE"), QStringLiteral("211234567")},
               {QStringLiteral("FAX"), QStringLiteral("211234568")},
               {QStringLiteral("EMAIL"), QStringLiteral("geral@empresa-demonstracao.pt")},
               {QStringLiteral("NIF"), QStringLiteral("500000000")},
               {QStringLiteral("NIF_REPLEGAL"), taxNumber(QStringLiteral("18765432"))},
               {QStringLiteral("NIF_TOC"), taxNumber(QStringLiteral("20345678"))},
               {QStringLiteral("REP_FINANCAS"), QStringLiteral("3085")},
               {QStringLiteral("NISS"), QStringLiteral("20000000000")},
               {QStringLiteral("ENTIDADE"), QStringLiteral("1000001")},
               {QStringLiteral("ANEXO1"), QStringLiteral("110654")},
               {QStringLiteral("CAE"), QStringLiteral("62010")},
               {QStringLiteral("ANEXO3"), QStringLiteral("12")},
               {QStringLiteral("CONSTITUICAO"), QStringLiteral("2010")},
               {QStringLiteral("NROPESSOAS"), static_cast<int>(demoEmployees().size())},
               {QStringLiteral("CAPITALSOCIAL"), 50000.0},
               {QStringLiteral("PRCPRIVADONAC"), 100.0},
               {QStringLiteral("PRCESTRANGEIRO"), 0.0},
               {QStringLiteral("PRCPUBLICO"), 0.0},
               {QStringLiteral("VOLUMENEGOCIOS"), 1750000.0}});

    struct Establishment
    {
        // The rows below fill these fields by position, so a field added or moved here means
        // changing both rows. Text that may carry accents is read as UTF-8, plain codes as
        // Latin-1.
        int codigo;
        const char *nome, *morada, *postal, *zone, *phone, *freguesia, *concelho, *distrito;
        int crss;
        const char *entidade;
    };
    for (const Establishment &e : {Establishment{1, "Sede", "Rua do Exemplo, 1", "1100-148", "21", "1234567",
                                                 "Santa Maria Maior", "Lisboa", "Lisboa", 11, "1000001"},
                                   Establishment{2, "Fábrica do Porto", "Rua da Indústria, 250", "4000-322", "22",
                                                 "2345678", "Bonfim", "Porto", "Porto", 13, "1000002"}}) {
        // Counts the employees whose establishment code matches: 16 for the first and 9 for the
        // second, which add up to the company's 25.
        const int staff =
            static_cast<int>(std::count_if(demoEmployees().cbegin(), demoEmployees().cend(),
                                           [&e](const DemoEmployee &w) { return w.estabel == e.codigo; }));
        insertRow(db, QStringLiteral("ESTABEL"),
                  {{QStringLiteral("CODIGO"), e.codigo},
                   {QStringLiteral("NOME"), QString::fromUtf8(e.nome)},
                   {QStringLiteral("RAZSOC"), name},
                   {QStringLiteral("MORADA1"), QString::fromUtf8(e.morada)},
                   {QStringLiteral("CODPOSTAL"), QString::fromLatin1(e.postal)},
                   {QStringLiteral("TELCODZONA"), QString::fromLatin1(e.zone)},
                   {QStringLiteral("TELEFONE1"), QString::fromLatin1(e.phone)},
                   {QStringLiteral("EMAIL"), QStringLiteral("geral@empresa-demonstracao.pt")},
                   {QStringLiteral("NIF"), QStringLiteral("500000000")},
                   {QStringLiteral("BENEFICIARIO"), QStringLiteral("20000000000")},
                   {QStringLiteral("CODCRSS"), e.crss},
                   {QStringLiteral("NROPESSOAS"), staff},
                   {QStringLiteral("ACTPRINCIPAL"), QStringLiteral("Programação informática")},
                   {QStringLiteral("CAE"), QStringLiteral("62010")},
                   {QStringLiteral("ANEXO1"), QStringLiteral("110654")},
                   {QStringLiteral("IREGTRABNRO"), 1},
                   {QStringLiteral("IREGTRAB"), QStringLiteral("CCT Escritórios e Serviços")},
                   {QStringLiteral("SEGURADORA"), QStringLiteral("Seguradora de Demonstração")},
                   {QStringLiteral("COD_SEGURADORA"), QStringLiteral("12")},
                   {QStringLiteral("APOLICE"), e.codigo == 1 ? QStringLiteral("55") : QStringLiteral("56")},
                   {QStringLiteral("ENTIDADE"), QString::fromLatin1(e.entidade)},
                   {QStringLiteral("FREGUESIA"), QString::fromUtf8(e.freguesia)},
                   {QStringLiteral("CONCELHO"), QString::fromUtf8(e.concelho)},
                   {QStringLiteral("DISTRITO"), QString::fromUtf8(e.distrito)},
                   {QStringLiteral("CXAPREV"), QStringLiteral("Regime Geral")}});
    }

    struct Bank
    {
        int codigo;
        // The account is kept as its first nineteen digits; bankAccount completes it below.
        const char *nome, *agencia, *morada, *postal, *zone, *nineteen, *bic;
    };
    // Codes 1 and 2 are the ones writeEmployees assigns, the second bank to the second
    // establishment's staff.
    for (const Bank &b : {Bank{1, "Banco de Demonstração", "Lisboa - Baixa", "Rua Augusta, 10", "1100-148", "21",
                               "0002012312345678901", "DEMOPTPL"},
                          Bank{2, "Caixa do Norte", "Porto - Aliados", "Avenida dos Aliados, 40", "4000-322", "22",
                               "0035045600012345678", "CDNOPTPL"}}) {
        // The same number serves as NIB and BBAN and, after PT50, as IBAN. The fixed 50 holds for
        // Portuguese accounts because the NIB carries check digits of its own.
        const QString nib = bankAccount(QString::fromLatin1(b.nineteen));
        insertRow(db, QStringLiteral("BANCOS"),
                  {{QStringLiteral("CODIGO"), b.codigo},
                   {QStringLiteral("NOME"), QString::fromUtf8(b.nome)},
                   {QStringLiteral("AGENCIA"), QString::fromUtf8(b.agencia)},
                   {QStringLiteral("MORADA1"), QString::fromUtf8(b.morada)},
                   {QStringLiteral("CODPOSTAL"), QString::fromLatin1(b.postal)},
                   {QStringLiteral("TELCODZONA"), QString::fromLatin1(b.zone)},
                   {QStringLiteral("GESTORCONTA"), QStringLiteral("Marta Gestora")},
                   {QStringLiteral("NIB"), nib},
                   {QStringLiteral("IBAN"), QStringLiteral("PT50") + nib},
                   {QStringLiteral("BBAN"), nib},
                   {QStringLiteral("BIC"), QString::fromLatin1(b.bic)}});
    }

    struct Centre
    {
        // Type "L" marks a centre that takes postings and "I" one that groups others; parent is
        // the code of the centre above, empty at the top.
        const char *code, *name, *type;
        int level;
        const char *parent;
    };
    // Each level adds two digits to its parent's code, as in 10, 1010 and 101010, so the level is
    // half the code's length. Parents come before their children. The staff list uses third-level
    // centres only.
    for (const Centre &k :
         {Centre{"10", "Administração", "I", 1, ""}, Centre{"1010", "Serviços Administrativos", "I", 2, "10"},
          Centre{"101010", "Contabilidade", "L", 3, "1010"}, Centre{"101020", "Comercial", "L", 3, "1010"},
          Centre{"101030", "Direcção", "L", 3, "1010"}, Centre{"20", "Produção", "I", 1, ""},
          Centre{"2010", "Fabrico", "I", 2, "20"}, Centre{"201010", "Linha de Montagem", "L", 3, "2010"},
          Centre{"201020", "Manutenção", "L", 3, "2010"}}) {
        // A posting centre gets an accounting code, PT02101010 for 101010, while a grouping centre
        // gets an empty one.
        const bool posting = QLatin1String(k.type) == QLatin1String("L");
        insertRow(db, QStringLiteral("CCUSTO"),
                  {{QStringLiteral("ANO"), year},
                   {QStringLiteral("CODIGO"), QString::fromLatin1(k.code)},
                   {QStringLiteral("DESIGN"), QString::fromUtf8(k.name)},
                   {QStringLiteral("TIPO"), QString::fromLatin1(k.type)},
                   {QStringLiteral("GRAU"), k.level},
                   {QStringLiteral("INTEGRA"), QString::fromLatin1(k.parent)},
                   {QStringLiteral("SECTOR"), 0},
                   {QStringLiteral("DEPART"), 0},
                   // The SAP posting file names each posting centre by the accounting system's code.
                   {QStringLiteral("INTERFACE"),
                    posting ? QStringLiteral("PT02") + QString::fromLatin1(k.code) : QString()}});
    }
    // writeEmployees gives sector 2 to the second establishment, 3 to category 5 in the first and
    // 1 to the rest; the departments below follow the same numbering.
    for (const auto &[code, sector] : {std::pair{1, "Serviços Gerais"}, {2, "Produção"}, {3, "Comercial"}})
        insertRow(db, QStringLiteral("SECTORES"),
                  {{QStringLiteral("CODIGO"), code}, {QStringLiteral("DESIGNACAO"), QString::fromUtf8(sector)}});
    for (const auto &[code, dept] : {std::pair{1, "Administrativo"}, {2, "Fabril"}, {3, "Vendas"}})
        insertRow(db, QStringLiteral("DEPART"),
                  {{QStringLiteral("CODIGO"), code}, {QStringLiteral("DESIGNACAO"), QString::fromUtf8(dept)}});
    t.commit();
}

} // namespace zz::demo
