// The shared reference tables a clerk expects filled: postal codes of every address of the
// demo, tax offices, the codes the employee record asks for, the social security regimes,
// two unions and the transactions the demo pays, each in its map columns.
#include "install/demo/DemoSupport.h"

#include "data/Database.h"

#include <QStringList>

namespace zz::demo {

namespace {

// Fills the standard database's lookup tables from literal rows, inside one transaction committed
// at the very end. Rows sit in small local structs, or in the call itself, and go through one
// helper that turns a table name, a column list and a value list into a bound INSERT. Column and
// value lists pair up by position alone, so a change to one needs the same change at the same
// place in the other. Nothing looks for rows already there, so the code counts on tables that do
// not yet hold these codes.
void insertRow(Database &db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    // Table and column names cannot be bound as parameters, so they are spliced into the SQL text
    // and must come from constants in the code; only the values travel through the marks.
    QStringList marks;
    // The marks are counted from the columns, not the values: three columns give "?, ?, ?", and a
    // value list of another length no longer fits the statement.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // The three texts go to a single arg call, which replaces the places in one pass, so a percent
    // sign inside a name would not be taken for another place.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
}

// One row of a lookup table that has a code, a designation and a third column whose name differs
// from table to table. Carrying the table and column names in the row lets one loop fill six
// tables.
struct Code
{
    const char *table;
    // Unique only within its table: the numbering starts again at 1 for each one.
    int codigo;
    const char *designacao;
    // Becomes part of the SQL text, so it must be a real column of the table named in the same
    // row.
    const char *officialColumn;
    // Kept as text even where it is all digits, and it may repeat: nationalities 2 and 3 both
    // carry "2", categories 1 and 6 both "411".
    const char *official;
};

// The part of a TRANS row that differs between the paid transactions; the loop that writes them
// supplies the flags and amounts they share. The rows are filled by position, so a field added or
// moved here shifts the meaning of the literals after it.
struct Trans
{
    int codigo;
    const char *designacao, *descred, *tipo;
    // Goes with the amounts below: the overtime rows use 16 with a percentage, the meal allowance
    // 4 with a fixed value, the absences 10 with neither.
    int calculo;
    // The percentage is set for overtime only, 150 and 175; the fixed value for the meal
    // allowance, 6.0, and the attendance bonus, 50. Elsewhere both are 0.
    double perc, valFixo;
    // The family may be shared: codes 1 and 7 are both "VB", 30 and 31 both "EX".
    const char *familia, *natRem;
    int colMapa;   // earnings map column
    // Decides more than the column: above 0 it also sets both insurance flags to "S", and at 0
    // they become "N" with the column null, as for code 7.
    int colSeguro; // insurance map column, 0 none
    int colQuaPes; // personnel tables column, 0 none
    // Written twice, as the social security and as the IRS amount, so the two cannot differ here.
    // The meal allowance has 6.0, equal to its fixed value.
    double exempt; // IRS and social security exempt amount
    // The first is "S" for the meal allowance and for both absences, which reduce it; the second
    // only for the meal allowance, whose days the demo's months fill in and delete one by one.
    const char *subAlim, *detDias;
    const char *dmr; // monthly declaration's income type
    const char *conta;
    // Filled for the two absences, "FIN" and "FJU", and empty for the others.
    const char *ruFaltas;
};

} // namespace

// The codes given here are used as bare numbers by the rest of the demo: the months type movements
// on 30, 31, 40 and 41 and look for the meal allowance under 2, and the records raise transaction
// 1 and post hours on 70 and 71. Renumbering one means changing it there too.
void writeReferenceTables(DemoContext &c)
{
    Database &s = c.standard;
    // Opened before the first insert so that the rows of all these tables belong to one unit of
    // work.
    Transaction t(s);
    struct Postal
    {
        const char *code, *place, *zone;
    };
    // Places are decoded as UTF-8 because names such as "Algés" have accents; the code and zone
    // are plain ASCII, for which Latin-1 gives the same text.
    for (const Postal &p :
         {Postal{"1100-148", "Lisboa", "21"}, Postal{"1050-094", "Lisboa", "21"}, Postal{"1250-096", "Lisboa", "21"},
          Postal{"1600-209", "Lisboa", "21"}, Postal{"1495-131", "Algés", "21"}, Postal{"2700-567", "Amadora", "21"},
          Postal{"2750-340", "Cascais", "21"}, Postal{"2795-242", "Linda-a-Velha", "21"},
          Postal{"4000-322", "Porto", "22"}, Postal{"4050-262", "Porto", "22"},
          Postal{"4400-129", "Vila Nova de Gaia", "22"}, Postal{"4450-208", "Matosinhos", "22"},
          Postal{"4470-157", "Maia", "22"}})
        insertRow(s, QStringLiteral("CODPOSTAL"),
                  {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("INDICATIVO")},
                  {QString::fromLatin1(p.code), QString::fromUtf8(p.place), QString::fromLatin1(p.zone)});
    struct Office
    {
        int code;
        const char *name;
    };
    for (const Office &o : {Office{3085, "Lisboa 3"}, Office{3107, "Lisboa 7"}, Office{3190, "Oeiras 3 - Algés"},
                            Office{3522, "Amadora 2"}, Office{1503, "Cascais 1"}, Office{3417, "Porto 1"},
                            Office{3476, "Vila Nova de Gaia 1"}, Office{3530, "Matosinhos 1"}, Office{3310, "Maia"}})
        insertRow(s, QStringLiteral("CODFISCAL"), {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO")},
                  {o.code, QString::fromUtf8(o.name)});

    const Code codes[] = {
        {"NACIONAL", 1, "Portuguesa", "QUAPESSOAL", "1"},
        {"NACIONAL", 2, "Brasileira", "QUAPESSOAL", "2"},
        {"NACIONAL", 3, "Espanhola", "QUAPESSOAL", "2"},
        {"HABILITACOES", 1, "Ensino Secundário", "SIGLA", "12"},
        {"HABILITACOES", 2, "Licenciatura", "SIGLA", "16"},
        {"HABILITACOES", 3, "Ensino Básico", "SIGLA", "9"},
        {"PROFISSOES", 1, "Empregado Administrativo", "CODPROFISS", "4110"},
        {"PROFISSOES", 2, "Técnico de Contabilidade", "CODPROFISS", "3313"},
        {"PROFISSOES", 3, "Operador de Máquinas", "CODPROFISS", "8121"},
        {"PROFISSOES", 4, "Director Geral", "CODPROFISS", "1120"},
        {"PROFISSOES", 5, "Vendedor", "CODPROFISS", "5223"},
        {"SITPROFISSAO", 1, "Trabalhador por Conta Outrem", "SIGLA", "3"},
        {"SITPROFISSAO", 2, "Trabalhador Independente", "SIGLA", "2"},
        {"NIVQUALIF", 1, "Profissionais Qualificados", "QUADPESSOAL", "51"},
        {"NIVQUALIF", 2, "Quadros Superiores", "QUADPESSOAL", "20"},
        {"NIVQUALIF", 3, "Praticantes e Aprendizes", "QUADPESSOAL", "72"},
        {"CATEGORIAS", 1, "Escriturário", "CATPROF", "411"},
        {"CATEGORIAS", 2, "Técnico de Contabilidade", "CATPROF", "3313"},
        {"CATEGORIAS", 3, "Operador", "CATPROF", "812"},
        {"CATEGORIAS", 4, "Director", "CATPROF", "112"},
        {"CATEGORIAS", 5, "Vendedor", "CATPROF", "5223"},
        {"CATEGORIAS", 6, "Estagiário", "CATPROF", "411"},
    };
    // The row {"HABILITACOES", 2, "Licenciatura", "SIGLA", "16"} becomes an insert into
    // HABILITACOES (CODIGO, DESIGNACAO, SIGLA) with 2, "Licenciatura" and "16".
    for (const Code &k : codes)
        insertRow(s, QString::fromLatin1(k.table),
                  {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QString::fromLatin1(k.officialColumn)},
                  {k.codigo, QString::fromUtf8(k.designacao), QString::fromLatin1(k.official)});
    insertRow(s, QStringLiteral("SITEMPR"),
              {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("ACTIVIDADE")},
              {1, QStringLiteral("Activo"), QStringLiteral("S")});
    insertRow(s, QStringLiteral("SITEMPR"),
              {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("ACTIVIDADE")},
              {2, QStringLiteral("Inactivo"), QStringLiteral("N")});

    // Shared by the three regimes below, whose values must keep this order: the two rates come
    // third and fourth, and the four accounts last.
    const QStringList regimeColumns{
        QStringLiteral("CODIGO"),      QStringLiteral("DESIGNACAO"),  QStringLiteral("PRCDESCEMPR"),
        QStringLiteral("PRCDESCFUNC"), QStringLiteral("CODTAXA"),     QStringLiteral("LIMMAX"),
        QStringLiteral("TIPOCAIXA"),   QStringLiteral("CONTA_REM_D"), QStringLiteral("CONTA_TSU_D"),
        QStringLiteral("CONTA_REM_C"), QStringLiteral("CONTA_TSU_C")};
    insertRow(s, QStringLiteral("CAIXAPREV"), regimeColumns,
              {1, QStringLiteral("Regime Geral"), 23.75, 11.0, QStringLiteral("000"), 4888.92, QStringLiteral("S"),
               QStringLiteral("64510000"), QStringLiteral("64520000"), QStringLiteral("24510000"),
               QStringLiteral("24520000")});
    insertRow(s, QStringLiteral("CAIXAPREV"), regimeColumns,
              {2, QStringLiteral("Membros de Órgãos Estatutários"), 20.3, 9.3, QStringLiteral("011"), 4888.92,
               QStringLiteral("S"), QStringLiteral("64510000"), QStringLiteral("64520000"), QStringLiteral("24510000"),
               QStringLiteral("24520000")});
    // Both rates are zero and the four accounts are null strings, yet they must still be listed to
    // match the shared columns.
    insertRow(s, QStringLiteral("CAIXAPREV"), regimeColumns,
              {3, QStringLiteral("Trabalhador Independente"), 0.0, 0.0, QStringLiteral("000"), 4888.92,
               QStringLiteral("S"), QString(), QString(), QString(), QString()});
    // Each union gets a single band, from 0 to 999999, so one percentage, 1.0 or 1.5, covers any
    // amount in that range.
    const QStringList unionColumns{QStringLiteral("CODIGO"),    QStringLiteral("DESIGNACAO"),
                                   QStringLiteral("TIPOQUOTA"), QStringLiteral("ESC1VAL1"),
                                   QStringLiteral("ESC1VAL2"),  QStringLiteral("ESC1PERC")};
    insertRow(s, QStringLiteral("SINDICATOS"), unionColumns,
              {1, QStringLiteral("Sindicato dos Escritórios"), QStringLiteral("2"), 0.0, 999999.0, 1.0});
    insertRow(s, QStringLiteral("SINDICATOS"), unionColumns,
              {2, QStringLiteral("Sindicato da Indústria Norte"), QStringLiteral("2"), 0.0, 999999.0, 1.5});

    // Each in the columns a clerk files it under: overtime and the attendance bonus are other
    // earnings of the earnings map ("Outros Abonos") and other payments of the insurance map,
    // declared to social security as overtime work ("S") and a monthly bonus ("B"); the meal
    // allowance has its own column in the personnel tables, and an absence's days are taken
    // off it.
    const Trans trans[] = {
        {1, "Vencimento Base", "Venc.Base", "A", 7, 0, 0, "VB", "P", 1, 1, 1, 0, "N", "N", "A", "62210000", ""},
        {2, "Subsídio de Alimentação", "Sub.Alimentação", "A", 4, 0, 6.0, "SA", "R", 2, 2, 5, 6.0, "S", "S", "A",
         "62230000", ""},
        {3, "Subsídio de Férias", "Sub.Férias", "A", 1, 0, 0, "SF", "F", 4, 2, 0, 0, "N", "N", "A", "62220000", ""},
        {4, "Subsídio de Natal", "Sub.Natal", "A", 1, 0, 0, "SN", "N", 4, 2, 0, 0, "N", "N", "A", "62220000", ""},
        {7, "Honorários", "Honorários", "A", 7, 0, 0, "VB", "P", 1, 0, 0, 0, "N", "N", "B", "62210000", ""},
        {30, "Horas Extra a 150%", "H.Extra 150%", "A", 16, 150, 0, "EX", "S", 4, 2, 3, 0, "N", "N", "A", "62210000",
         ""},
        {31, "Horas Extra a 175%", "H.Extra 175%", "A", 16, 175, 0, "EX", "S", 4, 2, 3, 0, "N", "N", "A", "62210000",
         ""},
        {40, "Faltas Injustificadas", "Faltas Injust.", "D", 10, 0, 0, "FI", "P", 5, 1, 1, 0, "S", "N", "A", "62210000",
         "FIN"},
        {41, "Faltas Justificadas c/ Perda", "Faltas Just.", "D", 10, 0, 0, "FJ", "P", 5, 1, 1, 0, "S", "N", "A",
         "62210000", "FJU"},
        {50, "Prémio de Assiduidade", "Prémio Assid.", "A", 1, 0, 50, "PR", "B", 4, 2, 2, 0, "N", "N", "A", "62210000",
         ""},
    };
    // 35 columns, matched one by one by the value list in the loop below. Several neighbours take
    // the same "S", "N" or number, so a slip in the order could still insert without an error.
    const QStringList transColumns{
        QStringLiteral("CODIGO"),       QStringLiteral("DESIGNACAO"),      QStringLiteral("DESCRED"),
        QStringLiteral("TIPO"),         QStringLiteral("CALCULO"),         QStringLiteral("PERC"),
        QStringLiteral("VALFIXO"),      QStringLiteral("AGRUPATRANS"),     QStringLiteral("NATREM"),
        QStringLiteral("COLQUAPES"),    QStringLiteral("RECIBO"),          QStringLiteral("CHEQUE"),
        QStringLiteral("MAPAS"),        QStringLiteral("COLMAPAABONDESC"), QStringLiteral("MAPSEGURO"),
        QStringLiteral("COLMAPSEGURO"), QStringLiteral("MAPCXA_SN"),       QStringLiteral("MAPCXA_VAL"),
        QStringLiteral("SINDICATO_SN"), QStringLiteral("SINDICATO_VAL"),   QStringLiteral("IRS_SN"),
        QStringLiteral("IRS_VAL"),      QStringLiteral("SEGURO_SN"),       QStringLiteral("SEGURO_VAL"),
        QStringLiteral("SUBALIM"),      QStringLiteral("DETDIAS"),         QStringLiteral("PROCFERIAS"),
        QStringLiteral("PROCNATAL"),    QStringLiteral("IRS_EXTRA"),       QStringLiteral("RETENSAO"),
        QStringLiteral("DMR_TMOV"),     QStringLiteral("RU_FALTAS"),       QStringLiteral("CONTABDEB"),
        QStringLiteral("CONTABCRE"),    QStringLiteral("COLMAPCXA")};
    const QString yes = QStringLiteral("S"), no = QStringLiteral("N");
    for (const Trans &x : trans) {
        const QString family = QString::fromLatin1(x.familia);
        // One test drives three columns, MAPSEGURO, COLMAPSEGURO and SEGURO_SN, which keeps the
        // flags and the column number in step.
        const bool paid = x.colSeguro > 0;
        insertRow(s, QStringLiteral("TRANS"), transColumns,
                  {x.codigo,
                   QString::fromUtf8(x.designacao),
                   QString::fromUtf8(x.descred),
                   QString::fromLatin1(x.tipo),
                   x.calculo,
                   x.perc,
                   x.valFixo,
                   family,
                   QString::fromLatin1(x.natRem),
                   x.colQuaPes > 0 ? QVariant(x.colQuaPes) : QVariant(),
                   yes,
                   yes,
                   yes,
                   x.colMapa,
                   paid ? yes : no,
                   paid ? QVariant(x.colSeguro) : QVariant(),
                   yes,
                   x.exempt,
                   yes,
                   0.0,
                   yes,
                   x.exempt,
                   paid ? yes : no,
                   0.0,
                   QString::fromLatin1(x.subAlim),
                   QString::fromLatin1(x.detDias),
                   no,
                   no,
                   no,
                   no,
                   QString::fromLatin1(x.dmr),
                   QString::fromLatin1(x.ruFaltas),
                   QString(),
                   QString::fromLatin1(x.conta),
                   1});
    }
    // The bank of hours' two transactions: kept apart from the receipts and maps. They move
    // hours, worth the hourly wage: "Nº de Horas * Valor Horário".
    for (const auto &[codigo, tipo, nome] :
         {std::tuple{70, "D", "Débito Banco de Horas"}, std::tuple{71, "A", "Crédito Banco de Horas"}}) {
        // Decoded before it is shortened, so that left(15) counts characters and cannot split an
        // accented letter: the debit's short name becomes "Débito Banco de", the credit's "Crédito
        // Banco d".
        const QString name = QString::fromUtf8(nome);
        // A shorter column list than the one above: columns not named here, such as CHEQUE and the
        // amounts, are left to the table's defaults. The eleven "N" values answer the eleven flags
        // from RECIBO to IRS_EXTRA.
        insertRow(s, QStringLiteral("TRANS"),
                  {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("DESCRED"),
                   QStringLiteral("TIPO"), QStringLiteral("CALCULO"), QStringLiteral("AGRUPATRANS"),
                   QStringLiteral("RECIBO"), QStringLiteral("MAPAS"), QStringLiteral("MAPCXA_SN"),
                   QStringLiteral("SINDICATO_SN"), QStringLiteral("IRS_SN"), QStringLiteral("SEGURO_SN"),
                   QStringLiteral("SUBALIM"), QStringLiteral("DETDIAS"), QStringLiteral("PROCFERIAS"),
                   QStringLiteral("PROCNATAL"), QStringLiteral("IRS_EXTRA")},
                  {codigo, name, name.left(15), QString::fromLatin1(tipo), 3, QStringLiteral("OU"), no, no, no, no, no,
                   no, no, no, no, no, no});
    }
    // Has to stay after the last insert, since the rows become permanent only here.
    t.commit();
}

} // namespace zz::demo
