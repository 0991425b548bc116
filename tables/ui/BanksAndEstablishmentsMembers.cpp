// Bancos (TSALF020) and Tabela de Estabelecimentos (TSALF021): typed codes 1..99999, a name,
// an address with its postal code, and a simple and a complete list.
#include "data/DataModules.h"
#include "data/Database.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "platform/Nib.h"
#include "tables/store/RefTablesStore.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableRules.h"

namespace zz::tables {

using report::Align;
using report::Band;
using report::BandType;
using report::FieldFormat;
using report::Font;
using report::PrintContext;

// Gives empty text for an empty code, a missing standard database or a code without a row. The
// complete lists call it through locality() while printing, at the cost of a query per call.
QString postalCodeLocality(const QVariant &code)
{
    const QString c = code.toString();
    // A borrowed pointer that may be null, hence the test below before it is used.
    Database *standard = DTDATABASE().SALSTANDARD.get();
    if (c.isEmpty() || !standard)
        return QString();
    return postalCodeName(*standard, c);
}

namespace {

const Font kTitle{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 9};
const Font kLabel{QStringLiteral("Arial"), 8, true};

// Base of the form's columns: number() and date() start from it and set what differs. Labels are
// read as UTF-8 because they hold accented letters, while the field and edit names are plain
// ASCII.
ExtraColumn field(const char *name, const char *edit, const char *label, int maxLength, int column = 0)
{
    ExtraColumn e;
    e.field = QString::fromLatin1(name);
    e.editName = QString::fromLatin1(edit);
    e.label = QString::fromUtf8(label);
    e.maxLength = maxLength;
    e.formColumn = column;
    return e;
}

ExtraColumn number(const char *name, const char *edit, const char *label, int column = 0)
{
    ExtraColumn e = field(name, edit, label, 9, column);
    e.number = true; // digits only
    // Agrees with the 9 characters allowed above: 999999999 is the largest number of nine digits,
    // and it fits a signed 32-bit integer.
    e.maximum = 999999999;
    return e;
}

// The default form column is 1 here, but 0 in field() and number(); the three dates of the
// establishments rely on it.
ExtraColumn date(const char *name, const char *edit, const char *label, int column = 1)
{
    // The length of 0 is only a filler, for the date flag marks this column as something other
    // than plain text.
    ExtraColumn e = field(name, edit, label, 0, column);
    e.date = true;
    return e;
}

ReportColumn col(const char *title, const char *name, double width, Align align = Align::Left)
{
    ReportColumn c;
    c.title = QString::fromUtf8(title);
    c.field = QString::fromLatin1(name);
    c.width = width;
    c.align = align;
    return c;
}

// What banks and establishments share: the typed key, the name, the postal code.
RefTableMember addressMember(const char *number, const char *caption, const char *table, Dataset TDTTABELAS::*ds,
                             const char *program)
{
    // Fills in the parts that are the same for both tables; bancos() and estabelecimentos() then
    // add their key title, columns and lists to the returned value.
    RefTableMember m;
    m.number = QString::fromLatin1(number);
    // Built from the number set just above, so "020" gives the command "TAB020".
    m.command = QStringLiteral("TAB") + m.number;
    m.caption = QString::fromUtf8(caption);
    m.table = QString::fromLatin1(table);
    // A pointer to a member of TDTTABELAS, not to a dataset: it says which dataset to use and
    // needs a module object before it can be followed.
    m.dataset = ds;
    m.program = QString::fromUtf8(program);
    m.key = KeyKind::TypedNumber;
    m.maxCode = 99999;
    m.writesOnClose = true;
    // The text repeats the limit held in maxCode, so the two have to change together.
    m.keyMessage = QStringLiteral("DIGITE DE [1] a [99999]");
    m.firstRowAfterWrite = true;
    m.postalCode = true;
    m.designationField = QStringLiteral("NOME");
    m.designationBeepOnly = true;
    m.designationLength = 40;
    m.designationLabel = QStringLiteral("Nome : ");
    m.designationTitle = QStringLiteral("Nome");
    m.selectionNumber = m.number;
    return m;
}

// Leaving the field refuses a code that is not in CODPOSTAL; a row that got one all the
// same (closing by "&Terminar" runs no exit check) is not written with it.
ExtraColumn postalCode()
{
    // Both tables take their postal code from here, so the length of 8 and the check stay the same
    // in the two forms.
    ExtraColumn e = field("CODPOSTAL", "Edit_CodPostal", "Código Postal : ", 8);
    e.changeCheck = postalCodeRefusal;
    return e;
}

// A "LABEL : value" pair of a complete list.
void pair(Band &b, const char *label, double x, double y, double labelWidth, double valueWidth,
          report::TextFunction value)
{
    // The value starts where the label's width ends, on the same y. Both are 4.5 high, so pairs
    // placed 5 apart leave 0.5 between them.
    b.label(QString::fromUtf8(label), QRectF(x, y, labelWidth, 4.5), kLabel);
    b.computed(std::move(value), QRectF(x + labelWidth, y, valueWidth, 4.5), kBody);
}

report::TextFunction text(const char *name)
{
    const QString f = QString::fromLatin1(name);
    // The field name is captured by value because the function runs at print time, long after
    // `name` and this call are gone. It reads whatever row the context then holds.
    return [f](const PrintContext &ctx) { return ctx.row.value(f).toString(); };
}

// Joins several fields into one text with two spaces between them. Values are trimmed and blank
// ones left out, so "Rua A", an empty second line and "1000" give "Rua A  1000" with no gap for
// the missing part.
report::TextFunction joined(std::initializer_list<const char *> names)
{
    QStringList fields;
    for (const char *n : names)
        fields << QString::fromLatin1(n);
    return [fields](const PrintContext &ctx) {
        QStringList parts;
        for (const QString &f : fields) {
            const QString v = ctx.row.value(f).toString().trimmed();
            if (!v.isEmpty())
                parts << v;
        }
        return parts.join(QStringLiteral("  "));
    };
}

report::TextFunction dateText(const char *name)
{
    const QString f = QString::fromLatin1(name);
    // Formats through the dataset's own date conversion, where text() would print the variant's
    // default form of a date.
    return [f](const PrintContext &ctx) { return Dataset::textOf(ctx.row.value(f), FieldType::DateTime); };
}

report::TextFunction locality()
{
    // The row holds only the postal code, so the locality is looked up as the row is printed.
    return [](const PrintContext &ctx) { return postalCodeLocality(ctx.row.value(QStringLiteral("CODPOSTAL"))); };
}

// Starts from the shared member and adds the bank's own columns, its check of the NIB and its two
// lists. The column objects that need more than field() sets are prepared first, then placed in
// the order of m.extras.
RefTableMember bancos()
{
    RefTableMember m = addressMember("020", "Bancos", "BANCOS", &TDTTABELAS::BANCOS, "Bancos");
    m.keyTitle = QStringLiteral("Nº ");
    m.existsMessage = QStringLiteral("BANCO JÁ FOI ABERTO ... <ENTER>");
    ExtraColumn agencia = field("AGENCIA", "Edit_Agencia", "Agência : ", 30);
    agencia.gridTitle = QStringLiteral("Agência");
    ExtraColumn nib = field("NIB", "Edit_Nib", "NIB. : ", 25, 1);
    // Adapts the check, which takes text, to the variant that changeCheck passes.
    nib.changeCheck = [](const QVariant &v) { return Nib::problem(v.toString()); };
    ExtraColumn zona = field("TELCODZONA", "Edit_TelCodZona", "Indic/Telefones : ", 5);
    // The form does not let this be typed, yet both lists print it in front of the telephones.
    zona.readOnly = true;
    // Nine columns keep form column 0; the five with a final 1 or built with it (GESTORCONTA, NIB,
    // IBAN, BBAN and BIC) go to form column 1.
    m.extras = {agencia,
                field("MORADA1", "Edit_Morada1", "Morada 1 : ", 30),
                field("MORADA2", "Edit_Morada2", "Morada 2 : ", 30),
                postalCode(),
                zona,
                field("TELEFONE1", "Edit_Telefone1", "Telefone 1 : ", 20),
                field("TELEFONE2", "Edit_Telefone2", "Telefone 2 : ", 20),
                field("FAX", "Edit_Fax", "Fax : ", 20),
                field("EMAIL", "Edit_EMail", "EMail : ", 30),
                field("GESTORCONTA", "Edit_GestorConta", "Gestor Conta : ", 30, 1),
                nib,
                field("IBAN", "Edit_Iban", "IBAN : ", 30, 1),
                field("BBAN", "Edit_Bban", "BBAN : ", 30, 1),
                field("BIC", "Edit_Bic", "BIC : ", 21, 1)};

    m.reportHeading = QStringLiteral("Tabela de Bancos");
    // The widths add up to 190 (10 + 40 + 25 + 25 + 38 + 10 + 14 + 14 + 14), the same total as the
    // establishments' list, so widening one column means narrowing another to keep it.
    m.reportColumns = {col("Nº", "CODIGO", 10, Align::Right),
                       col("Instituição Bancária", "NOME", 40),
                       col("Agência", "AGENCIA", 25),
                       col("Gestor de Conta", "GESTORCONTA", 25),
                       col("N.I.B.", "NIB", 38),
                       col("Ind.", "TELCODZONA", 10),
                       col("Telefone - 1", "TELEFONE1", 14),
                       col("Telefone - 2", "TELEFONE2", 14),
                       col("Fax", "FAX", 14)};
    m.selectionCaption = QStringLiteral("Bancos");
    m.completeHeading = QStringLiteral("Listagem de Bancos - Completa");
    m.completeBody = [](report::Report &rep, double width) {
        // Six lines start at 1, 6, 11, 16, 21 and 26. The last ends at 30.5, the rule is drawn at
        // 31.5 and the band closes at 32, so another line needs a taller band and a lower rule.
        Band &d = rep.band(BandType::Detail, 32);
        const double lw = 28;
        pair(d, "CÓDIGO : ", 0, 1, lw, width - lw, joined({"CODIGO", "NOME"}));
        pair(d, "AGÊNCIA : ", 0, 6, lw, width - lw, joined({"AGENCIA", "GESTORCONTA"}));
        pair(d, "N.I.B. : ", 0, 11, lw, width - lw, text("NIB"));
        // The address ends at 28 + 110 = 138 and the locality starts at 28 + 112 = 140, which
        // leaves 2 between them on the shared line.
        pair(d, "MORADA : ", 0, 16, lw, 110, joined({"MORADA1", "MORADA2", "CODPOSTAL"}));
        d.computed(locality(), QRectF(lw + 112, 16, width - lw - 112, 4.5), kBody).named(QStringLiteral("Localidade"));
        pair(d, "TELEFONE(s) : ", 0, 21, lw, width - lw, joined({"TELCODZONA", "TELEFONE1", "TELEFONE2"}));
        pair(d, "FAX : ", 0, 26, lw, 60, text("FAX"));
        // Shares the line with the fax, whose value ends at 28 + 60 = 88. The label takes 90 to
        // 106, so a value of width - 106 ends exactly at the right edge.
        pair(d, "EMail : ", 90, 26, 16, width - 106, text("EMAIL"));
        d.line({0, 31.5}, {width, 31.5});
    };
    return m;
}

// Follows the same steps as bancos(), with more columns and a complete list whose positions are
// counted while it is built instead of being written out.
RefTableMember estabelecimentos()
{
    RefTableMember m =
        addressMember("021", "Tabela de Estabelecimentos", "ESTABEL", &TDTTABELAS::ESTABEL, "Estabelecimentos");
    m.keyTitle = QStringLiteral("Estabel.Nº");
    ExtraColumn zona = field("TELCODZONA", "Edit_TelCodZona", "Indic/Telefones : ", 5);
    zona.readOnly = true;
    ExtraColumn nif = field("NIF", "Edit_Nif", "N.I.F. : ", 12);
    nif.gridTitle = QStringLiteral("N.I.F.");
    ExtraColumn pessoas = number("NROPESSOAS", "Edit_NroPessoas", "Nº Pes. : ");
    // gridTitle is set only on this column and the N.I.F.; the other extras here leave it as
    // ExtraColumn has it.
    pessoas.gridTitle = QStringLiteral("Nº Pes.");
    ExtraColumn crss = number("CODCRSS", "Edit_CodCrss", "Nº do Boletim Trab.Empr. : ");
    crss.note = QStringLiteral("(Cod. CRSS, 2 Digitos)");
    ExtraColumn anexo = field("ANEXO1", "Edit_Anexo1", "Dist./Conc./Freg. : ", 6, 1);
    anexo.note = QStringLiteral("(Anexo I - Quad.Pessoal)");
    // The first twelve go to form column 0 and the remaining eleven, from ACTPRINCIPAL on, to form
    // column 1. The dates get there by the default of date().
    m.extras = {field("RAZSOC", "Edit_RazSoc", "Razão Social : ", 66),
                field("MORADA1", "Edit_Morada1", "Morada 1 : ", 30),
                field("MORADA2", "Edit_Morada2", "Morada 2 : ", 30),
                postalCode(),
                zona,
                field("TELEFONE1", "Edit_Telefone1", "Telefone : ", 20),
                field("FAX", "Edit_Fax", "Fax : ", 20),
                field("EMAIL", "Edit_EMail", "EMail : ", 30),
                nif,
                field("BENEFICIARIO", "Edit_Beneficiario", "Beneficiário Nº : ", 15),
                crss,
                pessoas,
                field("ACTPRINCIPAL", "Edit_ActPrincipal", "Activ.Principal : ", 35, 1),
                field("CAE", "Edit_Cae", "Código CAE : ", 5, 1),
                anexo,
                number("IREGTRABNRO", "Edit_IRegTrabNro", "Código do IRCT : ", 1),
                date("DATAIRT", "Edit_DataIrt", "Data IRCT : "),
                date("DATAINICIOIRT", "Edit_DataInicioIrt", "Data Inicio do IRCT : "),
                date("ULTTABSAL", "Edit_UltTabSal", "Dat.Últ.Tab.Salarial : "),
                field("SEGURADORA", "Edit_Seguradora", "Seguradora : ", 35, 1),
                field("COD_SEGURADORA", "Edit_CodSeguradora", "Código Seguradora : ", 4, 1),
                field("APOLICE", "Edit_Apolice", "Apólice Nº : ", 20, 1),
                field("ENTIDADE", "Edit_Entidade", "Nº Entidade RU : ", 10, 1)};

    m.reportHeading = QStringLiteral("Tabela de Estabelecimentos");
    // These widths also add up to 190 (15 + 50 + 30 + 30 + 30 + 10 + 25). FREGUESIA, CONCELHO and
    // DISTRITO are printed from the row although the extras above do not offer them for editing.
    m.reportColumns = {col("Estab.Nº", "CODIGO", 15, Align::Right),
                       col("Nome Estabelacimento", "NOME", 50),
                       col("Freguesia", "FREGUESIA", 30),
                       col("Concelho", "CONCELHO", 30),
                       col("Distrito", "DISTRITO", 30),
                       col("Indic.", "TELCODZONA", 10),
                       col("Telefone", "TELEFONE1", 25)};
    m.selectionCaption = QStringLiteral("Tabela de Estabelecimentos");
    m.completeHeading = QStringLiteral("Listagem Tabela de Estabelecimentos - Completa");
    m.completeBody = [](report::Report &rep, double width) {
        // The height of 62 is only a starting value: it is replaced at the end, once the number of
        // lines is known.
        Band &d = rep.band(BandType::Detail, 62);
        const double lw = 38;
        const double half = width / 2;
        double y = 1;
        // Places a pair across the full width and moves y down by 5. Capturing y by reference
        // works because line() runs only while this body is being built; the functions it passes
        // on, which run at print time, keep their own copies of what they need.
        auto line = [&](const char *label, report::TextFunction value) {
            pair(d, label, 0, y, lw, width - lw, std::move(value));
            y += 5;
        };
        line("CÓDIGO : ", text("CODIGO"));
        line("NOME : ", text("NOME"));
        line("N.I.F. : ", text("NIF"));
        line("RAZÃO SOCIAL : ", text("RAZSOC"));
        line("MORADA : ", joined({"MORADA1", "MORADA2", "CODPOSTAL"}));
        d.label(QStringLiteral("LOCALIDADE : "), QRectF(0, y, lw, 4.5), kLabel);
        // Written out instead of using line() because the computed value has to be named, and
        // pair() does not hand it back. The step of 5 must therefore be added by hand.
        d.computed(locality(), QRectF(lw, y, width - lw, 4.5), kBody).named(QStringLiteral("Localidade"));
        y += 5;
        line("TELEFONE(s) : ", joined({"TELCODZONA", "TELEFONE1"}));
        // Two columns from here on.
        const double top = y;
        auto left = [&](const char *label, report::TextFunction value) {
            // The value stops 2 short of the middle, so it does not touch the label of the right
            // column.
            pair(d, label, 0, y, lw, half - lw - 2, std::move(value));
            y += 5;
        };
        left("FAX : ", text("FAX"));
        left("EMail : ", text("EMAIL"));
        left("Nº PESSOAS : ", text("NROPESSOAS"));
        left("DIST/CONC/FREG.: ", text("ANEXO1"));
        left("Nº BOL. TRAB.ICRT : ", text("CODCRSS"));
        left("DATA IRT : ", dateText("DATAIRT"));
        // Back to the first line of the columns, so the right one is printed beside the left one
        // and not below it.
        y = top;
        auto right = [&](const char *label, report::TextFunction value) {
            // The label starts at the middle and the value fills the rest: half + lw + (half - lw)
            // is the full width.
            pair(d, label, half, y, lw, half - lw, std::move(value));
            y += 5;
        };
        right("DATA INÍCIO IRCT : ", dateText("DATAINICIOIRT"));
        right("ÚLT.TAB.SALAR: ", dateText("ULTTABSAL"));
        right("AC.PRINCIPAL : ", text("ACTPRINCIPAL"));
        right("CÓD.CAE : ", text("CAE"));
        right("CÓD.ICRT : ", text("IREGTRABNRO"));
        right("SEGURADORA : ", text("SEGURADORA"));
        right("APÓLICE Nº : ", text("APOLICE"));
        right("BENEFICIÁRIO : ", text("BENEFICIARIO"));
        // y now holds the end of the right column, which is the longer: eight lines from 36 reach
        // 76, while the six on the left reach 66. The band is thus 78 high with its rule at 77. If
        // the left column became the longer one, its end would have to be used here instead.
        d.height = y + 2;
        d.line({0, y + 1}, {width, y + 1});
    };
    return m;
}

} // namespace

const std::vector<RefTableMember> &addressTableMembers()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid and later calls get the same members, banks first.
    static const std::vector<RefTableMember> members{bancos(), estabelecimentos()};
    return members;
}

} // namespace zz::tables
