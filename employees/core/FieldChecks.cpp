/*
 * Checks what is typed into an employee field against a table of rules, and finds the description
 * that goes with a code. buildRules fills the table through small helpers for the common kinds,
 * ruleFor finds a field's rule, and checkField branches on its kind. For codes, codeOf first turns
 * the text into a value or into no code, then the caller's lookup fetches the row. describe takes
 * the same path but yields only the designation. Two separate functions sort fields by employee
 * type and tell which payment forms clear the account.
 */
#include "employees/core/FieldChecks.h"

#include "employees/core/ValidaNif.h"
#include "platform/Nib.h"
#include "platform/NumberText.h"

namespace zz::employees {

namespace {
const QString kCodigoInvalido = QStringLiteral("Código Inválido");

// The values are matched to FieldRule's members by position, here and in the helpers below, so
// reordering those members would shift them. A required field left blank fails with no message,
// only the beep flag.
FieldRule required(const char *field)
{
    return FieldRule{QString::fromLatin1(field), CheckKind::Required, {}, {}, {}, {}, {}, {}, true, true};
}

// checkField compares the typed text with this list exactly, without trimming or changing case, so
// an empty text fails unless it is listed.
FieldRule oneOf(const char *field, const QStringList &allowed, const QString &message = QString(), bool beep = true)
{
    return FieldRule{QString::fromLatin1(field), CheckKind::OneOf, allowed, {}, {}, {}, message, {}, beep, true};
}

// missing serves two failures: a code with no row and, for a numeric field, text that is not a
// whole number. With numeric false the code stays text, as for CODPOSTAL.
FieldRule optionalCode(const char *field, const char *table, const QString &missing, bool numeric = true)
{
    return FieldRule{QString::fromLatin1(field),
                     CheckKind::OptionalCode,
                     {},
                     QString::fromLatin1(table),
                     QStringLiteral("DESIGNACAO"),
                     {},
                     missing,
                     {},
                     true,
                     numeric};
}

// empty is the message when there is no usable code, which includes 0 and text that is not a
// number; missing is the one for a code without a row. Leaving missing empty lets an unknown code
// pass.
FieldRule requiredCode(const char *field, const char *table, const QString &missing,
                       const QString &empty = kCodigoInvalido, const char *designation = "DESIGNACAO")
{
    return FieldRule{QString::fromLatin1(field),
                     CheckKind::RequiredCode,
                     {},
                     QString::fromLatin1(table),
                     QString::fromLatin1(designation),
                     empty,
                     missing,
                     {},
                     true,
                     true};
}

const QStringList kSimNao{QStringLiteral("S"), QStringLiteral("N")};

std::vector<FieldRule> buildRules()
{
    std::vector<FieldRule> r;
    r.push_back(required("NOME"));
    r.push_back(required("SIGLA"));
    r.push_back(oneOf("TIPOFUNC", {QStringLiteral("E"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("L")},
                      QStringLiteral("Digite [E] ou [L] ou [T] ou [N] ...")));
    r.push_back(optionalCode("CODPOSTAL", "CODPOSTAL", QStringLiteral("Código Postal Inexistente !!!"), false));
    r.push_back(oneOf("TIPO_IDENT", {QStringLiteral("B"), QStringLiteral("C")},
                      QStringLiteral("Insira o Tipo de Documento de Identificação ..."), false));
    r.push_back(optionalCode("CODFISCAL", "CODFISCAL", QStringLiteral("Código Fiscal Inexistente !!!")));
    r.push_back(oneOf("ESTADOCIVIL", {QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("V"),
                                      QStringLiteral("O"), QStringLiteral("D")}));
    for (const char *f : {"REFORMADO", "MAIORIDADE", "DEFICIENTE", "MAPASEGURO"})
        r.push_back(oneOf(f, kSimNao));
    r.push_back(oneOf("SEXO", {QStringLiteral("F"), QStringLiteral("M")}));
    // An empty number passes, as checkField puts only non-empty text to ValidaNif; a failure does
    // not beep.
    FieldRule nif{QStringLiteral("CONTRIB"),
                  CheckKind::Nif,
                  {},
                  {},
                  {},
                  {},
                  QStringLiteral("Nif Inválido !!!"),
                  {},
                  false,
                  false};
    r.push_back(nif);
    r.push_back(optionalCode("CODIRS", "IRSMAS", QStringLiteral("Código IRS Invalido !!!")));
    r.push_back(requiredCode("CXAPREV", "CAIXAPREV", QStringLiteral("Código Caixa Previdência Inexistente !!!"),
                             QStringLiteral("Código Caixa Previdência Invalido !!!")));
    r.push_back(optionalCode("SINDICATO", "SINDICATOS", QStringLiteral("Código de Sindicato Inexistente !!!")));
    r.push_back(oneOf("PRIMEMPREGO", kSimNao, QStringLiteral("Digite [S]-Sim, [N]-Não")));
    r.push_back(requiredCode("HABILLITER", "HABILITACOES", QStringLiteral("Habilitacões Literárias Inexistentes")));
    r.push_back(requiredCode("PROFISSAO", "PROFISSOES", QStringLiteral("Profissão Inexistente")));
    r.push_back(requiredCode("SITPROFISSAO", "SITPROFISSAO", QStringLiteral("Situação na Profissão Inexistente")));
    r.push_back(requiredCode("NIVELQUALIF", "NIVQUALIF", QStringLiteral("Nível de Qualificação Inexistente")));
    r.push_back(requiredCode("CATEGORIA", "CATEGORIAS", QStringLiteral("Categoria Inexistente")));
    r.push_back(requiredCode("DEPART", "DEPART", QStringLiteral("Departamento Inexistente")));
    r.push_back(requiredCode("SECTOR", "SECTORES", QStringLiteral("Sector Inexistente")));
    // A bank missing from the table only leaves its description empty.
    r.push_back(requiredCode("BANCO", "BANCOS", QString(), kCodigoInvalido, "NOME"));
    r.push_back(requiredCode("TURNO", "TURNOSMAS", QStringLiteral("Turno Inexistente")));
    r.push_back(oneOf("FORMAPAG", {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("T")},
                      QStringLiteral("Digite, [C]-Cheque, [D]-Dinheiro, [T]-Transferência")));
    // No message is stored, since Nib::problem supplies the text of the failure.
    FieldRule nib{QStringLiteral("BANCOCONTA"), CheckKind::Nib, {}, {}, {}, {}, {}, {}, true, false};
    r.push_back(nib);
    // Needed only when the record pays by transfer. Its invalidMessage is empty, so an unknown
    // bank passes without a description, while text that is not a number still gets
    // kCodigoInvalido.
    FieldRule banco2{QStringLiteral("BANCO2"),
                     CheckKind::BankOfTransfer,
                     {},
                     QStringLiteral("BANCOS"),
                     QStringLiteral("NOME"),
                     kCodigoInvalido,
                     {},
                     {},
                     true,
                     true};
    r.push_back(banco2);
    r.push_back(requiredCode("NACIONALIDADE", "NACIONAL", QStringLiteral("Nacionalidade Inexistente")));
    FieldRule ccusto =
        requiredCode("CCUSTO", "CCUSTO", QStringLiteral("CCusto Inexistente"), kCodigoInvalido, "DESIGN");
    // requiredCode makes a numeric rule, so this is cleared afterwards to look the cost centre up
    // as text. The message set next also turns on checkField's test of the row's tipo.
    ccusto.numericCode = false;
    ccusto.notPostingMessage = QStringLiteral("CCusto não é de Lançamento");
    r.push_back(ccusto);
    r.push_back(requiredCode("SITEMPRESA", "SITEMPR", QStringLiteral("Situação na Inexistente")));
    return r;
}

// The code as the table holds it; nothing for an empty code or 0 (and for a number
// that is not one, which counts as no code).
std::optional<QVariant> codeOf(const FieldRule &rule, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A text code counts as none only when it is exactly "0" after trimming; "00" goes to the
    // lookup as it is.
    if (!rule.numericCode)
        return t == QLatin1String("0") ? std::nullopt : std::optional<QVariant>(t);
    const std::optional<qint64> n = NumberText::toWhole(t);
    if (!n || *n == 0)
        return std::nullopt;
    return QVariant(*n);
}

FieldCheck fail(const FieldRule &rule, const QString &message)
{
    return FieldCheck{false, message, rule.beep, std::nullopt};
}
} // namespace

const std::vector<FieldRule> &fieldRules()
{
    // Built on the first call and never changed, so the pointers ruleFor hands out stay valid
    // while the program runs.
    static const std::vector<FieldRule> rules = buildRules();
    return rules;
}

const FieldRule *ruleFor(const QString &field)
{
    for (const FieldRule &r : fieldRules())
        if (r.field.compare(field, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Nothing here changes the text: checkField accepts "M" for SEXO and refuses "m", so upper-casing
// has to come before the check.
const QStringList &upperCaseFields()
{
    static const QStringList f{
        QStringLiteral("TIPOFUNC"),  QStringLiteral("BIEMIPOR"),    QStringLiteral("ESTADOCIVIL"),
        QStringLiteral("REFORMADO"), QStringLiteral("SEXO"),        QStringLiteral("MAIORIDADE"),
        QStringLiteral("CARTAONRO"), QStringLiteral("TIPO_IDENT"),  QStringLiteral("DEFICIENTE"),
        QStringLiteral("CODIRS"),    QStringLiteral("PRIMEMPREGO"), QStringLiteral("FORMAPAG")};
    return f;
}

const QStringList &smallIntFields()
{
    static const QStringList f{
        QStringLiteral("TITULARES"), QStringLiteral("DEPENDENTES"), QStringLiteral("DEF60PRC"),
        QStringLiteral("CODIRS"),    QStringLiteral("DIASSEMANA"),  QStringLiteral("DIASFERIAS"),
        QStringLiteral("DEPART"),    QStringLiteral("SECTOR"),      QStringLiteral("NACIONALIDADE"),
        QStringLiteral("TURNO"),     QStringLiteral("LEI2098")};
    return f;
}

FieldCheck checkField(const QString &field, const QString &typed, const QHash<QString, QVariant> &record,
                      const CodeLookup &lookup)
{
    const FieldRule *rule = ruleFor(field);
    // A field without a rule passes with the default result.
    if (!rule)
        return {};
    switch (rule->kind) {
    case CheckKind::Required:
        return typed.trimmed().isEmpty() ? fail(*rule, QString()) : FieldCheck{};
    case CheckKind::OneOf:
        return rule->allowed.contains(typed) ? FieldCheck{} : fail(*rule, rule->invalidMessage);
    case CheckKind::Nif:
        return typed.isEmpty() || ValidaNif(typed) ? FieldCheck{} : fail(*rule, rule->invalidMessage);
    case CheckKind::Nib: {
        // Unlike in the Nif case, an empty text is not let through here but put to Nib::problem
        // too.
        const QString problem = Nib::problem(typed);
        return problem.isEmpty() ? FieldCheck{} : fail(*rule, problem);
    }
    case CheckKind::OptionalCode:
    case CheckKind::RequiredCode:
    case CheckKind::BankOfTransfer: {
        const std::optional<QVariant> code = codeOf(*rule, typed);
        if (!code) {
            // BANCO2 depends on FORMAPAG as it stands in record, so record has to hold the current
            // payment form: with "T" an empty bank fails, with "C" it passes.
            const bool needed = rule->kind == CheckKind::RequiredCode
                                || (rule->kind == CheckKind::BankOfTransfer
                                    && record.value(QStringLiteral("FORMAPAG")).toString() == QLatin1String("T"));
            // A number that is not one is refused whatever the field.
            const bool garbage =
                !typed.trimmed().isEmpty() && rule->numericCode && !NumberText::toWhole(typed.trimmed()).has_value();
            // This comes before the garbage test, so "abc" in CATEGORIA gets emptyMessage, while
            // in the optional SINDICATO it gets invalidMessage; "0" in SINDICATO passes as no
            // code.
            if (needed)
                return fail(*rule, rule->emptyMessage);
            if (garbage)
                return fail(*rule, rule->invalidMessage.isEmpty() ? kCodigoInvalido : rule->invalidMessage);
            return {};
        }
        FieldCheck out;
        // An empty lookup counts as no row found, so a code whose rule has an invalidMessage then
        // fails.
        out.row = lookup ? lookup(*rule, *code) : std::nullopt;
        if (!out.row) {
            if (rule->invalidMessage.isEmpty())
                return out; // only the description stays empty
            return fail(*rule, rule->invalidMessage);
        }
        if (!rule->notPostingMessage.isEmpty() && out.row->tipo != QLatin1String("L")) {
            FieldCheck f = fail(*rule, rule->notPostingMessage);
            // fail leaves the row empty; putting it back lets the caller still show the
            // description of the refused cost centre.
            f.row = out.row;
            return f;
        }
        return out;
    }
    }
    return {};
}

// Reports no error: a missing rule, table, lookup, code or row gives an empty text. A cost centre
// that checkField refuses for its tipo still gets its designation.
QString describe(const QString &field, const QVariant &code, const CodeLookup &lookup)
{
    const FieldRule *rule = ruleFor(field);
    if (!rule || rule->table.isEmpty() || !lookup)
        return QString();
    const std::optional<QVariant> c = codeOf(*rule, code.toString());
    if (!c)
        return QString();
    const std::optional<CodeRow> row = lookup(*rule, *c);
    return row ? row->designation : QString();
}

// Splits the same eight fields between two lists, each field landing in exactly one. For "E", "N"
// or "T" the second list holds only TAXAIVA; for other text, such as "L" or an empty one, it holds
// the six household fields. TAXFIXIRS is in the first list either way.
TipoFuncFields TrataTipoFunc(const QString &tipoFunc)
{
    const QStringList household{QStringLiteral("DEFICIENTE"), QStringLiteral("PRCDEFICIENTE"),
                                QStringLiteral("TITULARES"),  QStringLiteral("DEPENDENTES"),
                                QStringLiteral("DEF60PRC"),   QStringLiteral("CODIRS")};
    const QString taxFix = QStringLiteral("TAXFIXIRS");
    const QString iva = QStringLiteral("TAXAIVA");
    if (tipoFunc == QLatin1String("E") || tipoFunc == QLatin1String("N") || tipoFunc == QLatin1String("T"))
        return {household + QStringList{taxFix}, {iva}};
    return {{taxFix, iva}, household};
}

// The match is exact, so "T", an empty form and a lower-case "c" all give false.
bool paymentClearsAccount(const QString &formaPag)
{
    return formaPag == QLatin1String("C") || formaPag == QLatin1String("D");
}

} // namespace zz::employees
