/*
 * Describes the reference-table windows as data instead of giving each a class of its own.
 * buildMembers() starts each description from base(), then sets only what differs from the
 * struct's defaults and adds edits and report columns through the small helper functions.
 * refTableMembers() builds that list once and hands out the same const vector from then on, and
 * refTableMember() searches it before the address tables. What changes while the program runs is
 * held apart, in a map from member number to MemberState, so the descriptions stay constant and
 * resetMemberStates() can drop the state without rebuilding them.
 */
#include "tables/ui/RefTableMember.h"

#include "data/UnitDtTabelas.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableRules.h"

#include <QHash>
#include <QLineEdit>

namespace zz::tables {

using report::Align;
using report::FieldFormat;

namespace {

// Leaves format, decimals and words at their defaults; a column that prints something other than
// its stored value has to set words afterwards, as member 007 does.
ReportColumn col(const QString &title, const QString &field, double width, Align align = Align::Left)
{
    ReportColumn c;
    c.title = title;
    c.field = field;
    c.width = width;
    c.align = align;
    return c;
}

// Right-aligned so that numeric codes line up by their last digit. Member 001 has text codes and
// builds its code column with col() instead.
ReportColumn codeCol(const QString &title = QStringLiteral("Código"))
{
    return col(title, QStringLiteral("CODIGO"), 22, Align::Right);
}

ReportColumn designationCol(const QString &title = QStringLiteral("Designação"))
{
    return col(title, QStringLiteral("DESIGNACAO"), 80);
}

// Covers only the properties shared by the simple text edits. Exit checks and hints are set on the
// returned value before it is pushed into extras, because push_back stores a copy and later
// changes to the local one would not reach the member.
ExtraColumn extra(const QString &field, const QString &editName, const QString &label, int maxLength,
                  const QString &gridTitle, bool upperCase = false)
{
    ExtraColumn e;
    e.field = field;
    e.editName = editName;
    e.label = label;
    e.maxLength = maxLength;
    e.gridTitle = gridTitle;
    e.upperCase = upperCase;
    return e;
}

// An empty value: beep and the message; the focus goes back unless it is a warning only.
std::function<bool(RefTableForm &, QLineEdit &)> refuseEmpty(const QString &message, bool warningOnly)
{
    // Message and flag are captured by value, since the closure is stored in the member list and
    // runs long after this function has returned.
    return [message, warningOnly](RefTableForm &form, QLineEdit &edit) {
        // Tested first, so that a user who is cancelling can leave an empty edit without a message
        // and without being held in it.
        if (form.cancelled())
            return true;
        // Blanks alone count as empty: "  " trims to nothing and is refused, while " A" passes
        // with its blank left in the edit.
        if (!edit.text().trimmed().isEmpty())
            return true;
        Messages::error(message);
        // The result decides the focus, not whether the message appears. With warningOnly true the
        // user is told and may still move on; with false the focus returns to the edit.
        return warningOnly;
    };
}

// Sets what every member must state, leaving the rest at the defaults: a proposed numeric key,
// codes up to 99999 and a 30-character designation. The dataset is given as a pointer to a
// TDTTABELAS member, so building the list touches no data module; the object is picked only when
// the pointer is applied, as RefTableReport::layout() does. Caption, program and heading are
// decoded as UTF-8 because they may hold accented letters, whereas number and table are plain
// ASCII.
RefTableMember base(const char *number, const char *caption, const char *table, Dataset TDTTABELAS::*ds,
                    const char *program, const char *heading)
{
    RefTableMember m;
    m.number = QString::fromLatin1(number);
    // Needs number to be set already. "001" gives the command TAB001, and windowClass() and
    // reportClass() derive TSALF001 and TSALFPR001 from the same digits.
    m.command = QStringLiteral("TAB") + m.number;
    m.caption = QString::fromUtf8(caption);
    m.table = QString::fromLatin1(table);
    m.dataset = ds;
    m.program = QString::fromUtf8(program);
    m.reportHeading = QString::fromUtf8(heading);
    return m;
}

std::vector<RefTableMember> buildMembers()
{
    std::vector<RefTableMember> all;

    {
        RefTableMember m = base("001", "Códigos Postais", "CODPOSTAL", &TDTTABELAS::CODPOSTAL, "Codigos Postais",
                                "Tabela de Códigos Postais");
        // With a text key the numeric limits do not apply; keyLength bounds the input instead,
        // here to eight characters.
        m.key = KeyKind::TypedText;
        m.keyLength = 8;
        m.keyLabel = QStringLiteral("Cód.Postal : ");
        m.designationLabel = QStringLiteral("Localidade : ");
        m.keyTitle = QStringLiteral("Cód.Postal");
        m.designationTitle = QStringLiteral("Localidade");
        m.extras.push_back(extra(QStringLiteral("INDICATIVO"), QStringLiteral("Edit_Indicativo"),
                                 QStringLiteral("Indic.Tel. : "), 5, QStringLiteral("Indic.Tel.")));
        m.reportColumns = {col(QStringLiteral("Cód.Postal"), QStringLiteral("CODIGO"), 25),
                           designationCol(QStringLiteral("Localidade")),
                           col(QStringLiteral("Indic.Telefone"), QStringLiteral("INDICATIVO"), 25)};
        all.push_back(m);
    }
    {
        RefTableMember m = base("002", "Códigos Fiscais", "CODFISCAL", &TDTTABELAS::CODFISCAL, "Codigos Fiscais",
                                "Tabela de Códigos Fiscais");
        // The user types the number and none is proposed. The range stays at the default, 1 to
        // 99999.
        m.key = KeyKind::TypedNumber;
        m.keyLabel = QStringLiteral("Cód.Fiscal : ");
        m.keyTitle = QStringLiteral("Cód.Fiscal");
        m.designationLength = 25;
        m.reportColumns = {codeCol(QStringLiteral("Cód.Fiscal")), designationCol()};
        all.push_back(m);
    }
    {
        RefTableMember m = base("003", "Tabela de Níveis de Qualificação", "NIVQUALIF", &TDTTABELAS::NIVQUALIF,
                                "Niveis de Qualificacao", "Tabela de Níveis de Qualificação");
        m.designationTitle = QStringLiteral("Nível de Qualificação");
        // The field is spelled QUADPESSOAL here but QUAPESSOAL in member 022. Each string names a
        // column of its own table, so the two must not be unified.
        m.extras.push_back(extra(QStringLiteral("QUADPESSOAL"), QStringLiteral("Edit_QuadPessoal"),
                                 QStringLiteral("Cód.Quad.Pessoal : "), 3, QStringLiteral("Q.P.")));
        m.reportColumns = {codeCol(), designationCol(), col(QStringLiteral("Q.P."), QStringLiteral("QUADPESSOAL"), 20)};
        all.push_back(m);
    }
    {
        RefTableMember m = base("004", "Tabela de Profissões", "PROFISSOES", &TDTTABELAS::PROFISSOES, "Profissoes",
                                "Tabela de Profissões");
        m.opening = OpeningRow::CodeOne;
        m.colour = true;
        m.designationTitle = QStringLiteral("Profissão");
        ExtraColumn e = extra(QStringLiteral("CODPROFISS"), QStringLiteral("Edit_CodProfiss"),
                              QStringLiteral("Cód.Quad.Pessoal : "), 6, QStringLiteral("Cód.Profissão"));
        // True makes this a warning: an empty code brings up the message, yet the user can go on
        // to the next edit.
        e.onExit = refuseEmpty(QStringLiteral("Código da Profissão Inválido"), true);
        m.extras.push_back(e);
        m.reportColumns = {codeCol(), designationCol(),
                           col(QStringLiteral("Código Quad.Pessoal"), QStringLiteral("CODPROFISS"), 35)};
        all.push_back(m);
    }
    {
        RefTableMember m =
            base("005", "Tabela de Sectores", "SECTORES", &TDTTABELAS::SECTORES, "Sectores", "Tabela de Sectores");
        // Below the default of 99999 because this table's code column holds less; it can be raised
        // only together with the column.
        m.maxCode = 32767;
        m.writesOnClose = true;
        // importNeedsRight keeps its default of true, so the accounting database alone is not
        // enough for the import to be offered.
        m.import = AccountingImport::Sectores;
        m.designationLength = 25;
        m.designationTitle = QStringLiteral("Sector");
        m.reportColumns = {codeCol(), designationCol()};
        all.push_back(m);
    }
    {
        RefTableMember m = base("006", "Tabela de Departamentos", "DEPART", &TDTTABELAS::DEPART, "Departamentos",
                                "Tabela de Departamentos");
        m.maxCode = 32767;
        m.colour = true;
        m.writesOnClose = true;
        m.import = AccountingImport::Depart;
        m.designationLength = 25;
        m.designationTitle = QStringLiteral("Departamento");
        m.reportColumns = {codeCol(), designationCol()};
        all.push_back(m);
    }
    {
        RefTableMember m = base("007", "Situação na Empresa", "SITEMPR", &TDTTABELAS::SITEMPR, "Situacao na Empresa",
                                "Situação na Empresa");
        m.colour = true;
        m.writesOnClose = true;
        m.rowSelection = false;
        m.designationLength = 25;
        m.designationTitle = QStringLiteral("Situação na Empresa");
        ExtraColumn e = extra(QStringLiteral("ACTIVIDADE"), QStringLiteral("Edit_Actividade"),
                              QStringLiteral("Em Atividade?:"), 1, QStringLiteral("Actividade"), true);
        e.hint = QStringLiteral("Digite [S] ; [N] ou [D]");
        // Accepts exactly one of three letters, compared case-sensitively and without trimming, so
        // "s", "S " and an empty edit are all refused. The upper-case flag passed to extra() above
        // matters for that reason. Cancelling skips the check, as in refuseEmpty().
        e.onExit = [](RefTableForm &form, QLineEdit &edit) {
            if (form.cancelled())
                return true;
            const QString t = edit.text();
            if (t == QLatin1String("S") || t == QLatin1String("N") || t == QLatin1String("D"))
                return true;
            Messages::error(QStringLiteral("Digite [S] ; [N] ou [D] ..."));
            return false;
        };
        m.extras.push_back(e);
        ReportColumn activity = col(QStringLiteral("Em Actividade?"), QStringLiteral("ACTIVIDADE"), 30);
        // Setting words makes plainColumns() print the function's result for each row in place of
        // the stored letter.
        activity.words = activityWords;
        m.reportColumns = {codeCol(), designationCol(QStringLiteral("Situação na Empresa")), activity};
        all.push_back(m);
    }
    {
        RefTableMember m = base("008", "Categorias Profissionais", "CATEGORIAS", &TDTTABELAS::CATEGORIAS,
                                "Categorias Profissionais", "Categorias Profissionais");
        m.maxCode = 999999;
        m.opening = OpeningRow::CodeOne;
        m.colour = true;
        // No onExit is attached, so unlike the similar edits of members 004, 009 and 010 this one
        // can be left empty without a message.
        m.extras.push_back(extra(QStringLiteral("CATPROF"), QStringLiteral("Edit_CatProf"),
                                 QStringLiteral("Cód.Quadros Pessoal?:"), 6, QStringLiteral("Cód.Q.P."), true));
        m.reportColumns = {codeCol(), designationCol(),
                           col(QStringLiteral("Cód. Quadros Pessoal ?"), QStringLiteral("CATPROF"), 40)};
        all.push_back(m);
    }
    {
        RefTableMember m = base("009", "Habilitações Literárias", "HABILITACOES", &TDTTABELAS::HABILITACOES,
                                "Habilitacoes Literarias", "Habilitacoes Literarias");
        m.maxCode = 999999;
        m.opening = OpeningRow::CodeOne;
        m.colour = true;
        m.writesOnClose = true;
        ExtraColumn e = extra(QStringLiteral("SIGLA"), QStringLiteral("Edit_Sigla"),
                              QStringLiteral("Código Quad.Pessoal ? :"), 4, QStringLiteral("Sigla"), true);
        // False makes the value compulsory: the focus returns to the edit until it holds some text
        // or the form is cancelled.
        e.onExit = refuseEmpty(QStringLiteral("Sigla Inválida"), false);
        m.extras.push_back(e);
        m.reportColumns = {codeCol(), designationCol(QStringLiteral("Habilitações")),
                           col(QStringLiteral("Código Quadros Pessoal ?:"), QStringLiteral("SIGLA"), 40)};
        all.push_back(m);
    }
    {
        RefTableMember m = base("010", "Situação na Profissão", "SITPROFISSAO", &TDTTABELAS::SITPROFISSAO,
                                "Situacao na Profissao", "Situação na Profissão");
        m.opening = OpeningRow::CodeOne;
        m.colour = true;
        m.designationTitle = QStringLiteral("Situação na Profissão");
        ExtraColumn e = extra(QStringLiteral("SIGLA"), QStringLiteral("Edit_Sigla"),
                              QStringLiteral("Quadros de Pessoal : "), 4, QStringLiteral("Sigla"), true);
        e.onExit = refuseEmpty(QStringLiteral("Sigla Inválida"), false);
        m.extras.push_back(e);
        m.reportColumns = {codeCol(), designationCol(),
                           col(QStringLiteral("Quad.Pessoal"), QStringLiteral("SIGLA"), 30)};
        all.push_back(m);
    }
    // These two descriptions are built by functions of their own. They are added at this point
    // because the list is kept in menu-number order, between 010 and 022.
    all.push_back(caixasPrevidencia());
    all.push_back(sindicatos());
    {
        RefTableMember m = base("022", "Tabela de Nacionalidades", "NACIONAL", &TDTTABELAS::NACIONAL, "Nacionalidades",
                                "Tabela de Nacionalidades");
        m.maxCode = 32767;
        m.opening = OpeningRow::CodeOne;
        m.colour = true;
        m.keyTitle = QStringLiteral("Código Nº");
        m.designationTitle = QStringLiteral("Nacionalidade");
        m.extras.push_back(extra(QStringLiteral("QUAPESSOAL"), QStringLiteral("Edit_QuaPessoal"),
                                 QStringLiteral("Cód.Quadro de Pessoal : "), 3, QStringLiteral("Cód.Quad.Pessoal")));
        m.reportColumns = {codeCol(), designationCol(QStringLiteral("Nacionalidade")),
                           col(QStringLiteral("Cód.Quad.Pessoal"), QStringLiteral("QUAPESSOAL"), 35)};
        all.push_back(m);
    }
    return all;
}

// A function-local static, created on first use, so it does not depend on the initialisation order
// of other source files.
QHash<QString, MemberState> &states()
{
    static QHash<QString, MemberState> s;
    return s;
}

} // namespace

// The vector is const and lives until the program ends, so references to its elements stay valid.
// RefTableReport relies on this by storing a reference and not a copy.
const std::vector<RefTableMember> &refTableMembers()
{
    static const std::vector<RefTableMember> members = buildMembers();
    return members;
}

// Accepts the number, the command or the window class, so "022", "TAB022" and "TSALF022" all find
// the same member. The match is exact and case-sensitive; a report class such as "TSALFPR022" is
// not recognised and ends in the exception.
const RefTableMember &refTableMember(const QString &numberOrCommand)
{
    for (const auto *list : {&refTableMembers(), &addressTableMembers()})
        for (const RefTableMember &m : *list)
            if (m.number == numberOrCommand || m.command == numberOrCommand || m.windowClass() == numberOrCommand)
                return m;
    throw Error(QStringLiteral("Tabela de referência desconhecida: %1").arg(numberOrCommand));
}

// The first call for a member inserts a default state: no activations and a null current code. An
// insertion may move the other entries of the hash, so do not keep the returned reference across a
// call for a different member.
MemberState &memberState(const RefTableMember &member) { return states()[member.number]; }

// References obtained earlier from memberState() are invalid after this; the next call starts
// again from a default state.
void resetMemberStates() { states().clear(); }

} // namespace zz::tables
