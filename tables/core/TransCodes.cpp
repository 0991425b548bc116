/*
 * Holds the code lists of a transaction, looks up their listing words and checks typed fields
 * against them. Each list is a static built on first use and returned by reference, so a pointer
 * found in it stays good for the rest of the run. checkTransField takes some of its rules from the
 * lists and others from number ranges written in the check itself, so a change to a list may need
 * a matching change there.
 */
#include "tables/core/TransCodes.h"

#include <QStringList>

namespace zz::tables {

namespace {
CodeText same(const char *code, const char *text)
{
    // For codes whose wording is the same in the window and in the listing.
    return {QString::fromUtf8(code), QString::fromUtf8(text), QString::fromUtf8(text)};
}
CodeText listed(const char *code, const char *text, const char *listing)
{
    // For codes the listing words differently; an empty third text makes the listing print nothing
    // for a code that is still valid.
    return {QString::fromUtf8(code), QString::fromUtf8(text), QString::fromUtf8(listing)};
}

// Exact, case-sensitive match, null when the code is absent. The pointer goes into the table
// passed in, so that table must outlive it.
const CodeText *find(const std::vector<CodeText> &table, const QString &code)
{
    for (const CodeText &c : table)
        if (c.code == code)
            return &c;
    return nullptr;
}

// A whole number as typed (no sign other than a leading minus, no decimals).
bool wholeNumber(const QString &text, int *value)
{
    // On a failed conversion `value` keeps what it had, so callers read it only after a true
    // result.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = n;
    return ok;
}
} // namespace

const std::vector<CodeText> &transactionTypes()
{
    static const std::vector<CodeText> t{same("A", "Abono"), same("D", "Desconto"), same("E", "Estatística")};
    return t;
}

const std::vector<CodeText> &calculationTypes()
{
    // checkTransField does not look in this list: it accepts 1 to 24 by number. A type added here
    // stays refused until that bound is raised too.
    static const std::vector<CodeText> t{
        same("1", "Valor Fixo"),
        same("2", "Nº de Horas * Valor Variável"),
        same("3", "Nº de Horas * Valor Horário"),
        same("4", "Nº de Dias Úteis * Valor Variável"),
        same("5", "Nº de Dias Úteis * Valor Diário"),
        same("6", "Nº de Dias Calendário * Valor Variável"),
        same("7", "Nº de Dias Calendário * Valor Diário"),
        same("8", "Percentagem S/ Ordenado"),
        same("9", "Nº de Dias Variável * Valor Variável"),
        same("10", "Nº de Dias Variável * Valor Diário"),
        same("11", "Nº de Horas Variável * Valor Variável"),
        same("12", "Nº de Horas Variável * Valor Diário"),
        listed("13", "(Ordenado - Faltas) * Percentagem", "Percentagem / (Ordenado - Faltas)"),
        same("14", "Valor Mensal (30 dias de Falta)"),
        same("15", "Nº de Dias Variável * (Ordenado / 22)"),
        same("16", "Nº de Horas Variável * Val.Horário) * Percentagem"),
        same("17", "Nº de Horas Variável * Valor Fixo"),
        same("18", "Nº de Dias Variável * Valor Fixo"),
        same("19", "(Nº de Dias Variável * Valor Diário) * Percentagem"),
        same("20", "Quantidade * Valor Fixo"),
        same("21", "((Nº de Horas * Dias Úteis)* Valor Horário) * Percentagem"),
        same("22", "Nº de Dias Úteis * Valor Fixo"),
        listed("23", "Valor Fixo (Ded.Especiais), Ex : Estado,Tribunais,Empréstimos",
               "Valor Fixo (Deduções Especiais), Ex : Estado e Tribunais"),
        listed("24", "Valor Fixo (Acertos de IRS),", ""),
    };
    return t;
}

const std::vector<CodeText> &transactionFamilies()
{
    // checkTransField searches this list, so a family added here is accepted at once. Those with
    // an empty listing text, such as "PR", pass the check but print blank.
    static const std::vector<CodeText> t{
        same("VB", "Vencimento Base"),
        same("FI", "Faltas Injustificadas"),
        same("FJ", "Faltas Justificadas"),
        same("SA", "Subsídio de Alimentação"),
        same("SF", "Subsídio de Férias"),
        same("SN", "Subsídio de Natal"),
        same("EX", "Extras"),
        listed("CP", "Complementos", "Complemento"),
        listed("PR", "Prémios", ""),
        listed("FG", "Férias não gozadas", ""),
        listed("HN", "Horas noturnas", ""),
        listed("CM", "Comissões", ""),
        listed("RT", "Retroativos", ""),
        listed("IH", "Isenção Horário Trabalho", ""),
        same("OU", "Outros ..."),
    };
    return t;
}

const std::vector<CodeText> &remunerationNatures()
{
    // Letters and digits are both plain text keys here, searched as such by checkTransField: "1"
    // is a nature of its own, and a lowercase "a" is refused.
    static const std::vector<CodeText> t{
        same("A", "Ajudas de Custo e Transportes"),
        same("B", "Prémios,Bónus/out.remun.mensais"),
        same("C", "Comissões"),
        same("D", "Compensação por cessação contrato"),
        same("F", "Subsídio de Férias"),
        same("H", "Prest.Serviços acum.trab.conta outrém"),
        same("M", "Subsídios de caráter regular mensal"),
        same("N", "Subsídio de Natal"),
        same("O", "Prémios,Bónus/out.remun. não mensais"),
        same("P", "Remun.Carater Permanente"),
        same("R", "Subsídio de Refeição"),
        same("S", "Trabalho Suplementar"),
        same("T", "Trabalho Noturno"),
        same("X", "Subsídios Carácter Regular não Mensal"),
        same("1", "Compensação Contrato intermitente"),
        same("2", "Rem.Férias Pagas e não gozadas"),
        same("6", "Diferenças de Vencimento"),
    };
    return t;
}

const std::vector<CodeText> &personnelColumns()
{
    // COLQUAPES has no branch in checkTransField, so these codes are not enforced there.
    static const std::vector<CodeText> t{
        same("1", "Venc.Base"),         same("2", "Out.Prem.Sub.Reg"),     same("3", "Horas Suplementares"),
        same("4", "Prest.Irregulares"), same("5", "Subsidio de refeição"), same("6", "Subs. Regular p/Turno")};
    return t;
}

const std::vector<CodeText> &mapColumns()
{
    // The upper bound 5 in checkTransField's COLMAPAABONDESC branch repeats the size of this list;
    // keep the two in step.
    static const std::vector<CodeText> t{same("1", "Vencimento Base"), same("2", "Subsídio de Alimentação"),
                                         same("3", "Subsídio de Turno"), same("4", "Outros Abonos"),
                                         same("5", "Faltas")};
    return t;
}

const std::vector<CodeText> &insuranceColumns()
{
    // Likewise tied to the COLMAPSEGURO branch, which stops below 3.
    static const std::vector<CodeText> t{same("1", "Remunerações  Permanentes"), same("2", "Outros Abonos")};
    return t;
}

QString listingText(const std::vector<CodeText> &table, const QVariant &code)
{
    if (code.isNull())
        return QString();
    // The value is compared as text, so a stored integer 13 becomes "13" and finds "Percentagem /
    // (Ordenado - Faltas)". Trimming lets a space-padded code match as well.
    const CodeText *c = find(table, code.toString().trimmed());
    return c ? c->listingText : QString();
}

QString yesNoWords(const QVariant &flag)
{
    // Exact match: a null, a lowercase "s" or a padded "S " all give "Não".
    return flag.toString() == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
}

const QStringList &checkedTransFields()
{
    static const QStringList f{QStringLiteral("TIPO"),         QStringLiteral("AGRUPATRANS"),
                               QStringLiteral("CALCULO"),      QStringLiteral("NATREM"),
                               QStringLiteral("COLMAPSEGURO"), QStringLiteral("COLMAPAABONDESC"),
                               QStringLiteral("SUBALIM"),      QStringLiteral("DETDIAS"),
                               QStringLiteral("PROCFERIAS"),   QStringLiteral("PROCNATAL")};
    return f;
}

QString checkTransField(const QString &field, const QString &text, const QString &tipo)
{
    // Each branch below works on the trimmed text, so surrounding spaces never cause a refusal.
    // The field name itself must match exactly, in capitals, or the text passes unchecked.
    const QString t = text.trimmed();
    int n = 0;
    // No code in the list is empty, so an empty text is refused; the same holds for AGRUPATRANS.
    if (field == QLatin1String("TIPO"))
        return find(transactionTypes(), t) ? QString() : kMsgTipo;
    if (field == QLatin1String("AGRUPATRANS"))
        return find(transactionFamilies(), t) ? QString() : kMsgFamilia;
    if (field == QLatin1String("CALCULO")) {
        // `n` is compared only once the conversion has succeeded. "24" passes; "0", "25", "2,5"
        // and an empty text are refused.
        if (!wholeNumber(t, &n) || n < 1 || n > 24)
            return kMsgCalculo;
        // With `tipo` left at its empty default, 23 is refused, so a caller checking CALCULO must
        // pass the row's TIPO.
        if (n == 23 && tipo.trimmed() != QLatin1String("D"))
            return kMsgCalculo23;
        return QString();
    }
    // Natures are optional: empty passes, and only a non-empty text has to be in the list.
    if (field == QLatin1String("NATREM"))
        return t.isEmpty() || find(remunerationNatures(), t) ? QString() : kMsgNatRem;
    // Map columns: empty, or a column of the map (0 is let through as "none").
    if (field == QLatin1String("COLMAPSEGURO"))
        return t.isEmpty() || (wholeNumber(t, &n) && n >= 0 && n < 3) ? QString() : kMsgColuna;
    // "0" and "5" pass, "6" and "-1" do not.
    if (field == QLatin1String("COLMAPAABONDESC"))
        return t.isEmpty() || (wholeNumber(t, &n) && n >= 0 && n <= 5) ? QString() : kMsgColuna;
    if (field == QLatin1String("SUBALIM") || field == QLatin1String("DETDIAS"))
        return t == QLatin1String("S") || t == QLatin1String("N") ? QString() : kMsgSimNao;
    if (field == QLatin1String("PROCFERIAS") || field == QLatin1String("PROCNATAL"))
        return t == QLatin1String("S") || t == QLatin1String("N") ? QString() : kMsgSimNaoProc;
    return QString();
}

} // namespace zz::tables
