/*
 * Holds the rules for building and checking a month's movement, driven by a table of 24
 * calculation codes. The table says which columns a code uses, and the entry, the day check and
 * the day row all look their code up in it. A movement starts in newMovement and takes typed
 * values in applyEntry; both go through copyReference, so its transaction data is refreshed on
 * each store. Apart from the table, built once and then read only, no state is kept.
 */
#include "payroll/core/MovementRules.h"

#include "platform/Format.h"

#include <initializer_list>

namespace zz::payroll {

namespace {

// Builds the table once from the sets of codes.
std::array<CalcCode, 24> buildCodes()
{
    static const char *const captions[24] = {
        "Valor Fixo",
        "Nº de Horas * Valor Variável",
        "Nº de Horas * Valor Horário",
        "Nº de Dias Úteis * Valor Variável",
        "Nº de Dias Úteis * Valor Diário",
        "Nº de Dias Calendário * Valor Variável",
        "Nº de Dias Calendário * Valor Diário",
        "Percentagem S/ Ordenado",
        "Nº de Dias Variável * Valor Variável",
        "Nº de Dias Variável * Valor Diário",
        "Nº de Horas Variável * Valor Variável",
        "Nº de Horas Variável * Valor Diário",
        "Percentagem / (Ordenado - Faltas)",
        "Valor Mensal (30 dias de Falta)",
        "Nº de Dias Variável * (Ordenado / 22)",
        "Nº de Horas Variável * Val.Horário) * Percentagem",
        "Nº de Horas Variável * Valor Fixo",
        "Nº de Dias Variável * Valor Fixo",
        "(Nº de Dias Variável * Valor Diário) * Percentagem",
        "Quantidade * Valor Fixo",
        "((Nº de Horas * Dias Úteis)* Valor Horário) * Percentagem",
        "Nº de Dias Úteis * Valor Fixo",
        "Valor Fixo (Ded.Especiais), Ex : Estado,Tribunais,Empréstimos",
        "Valor Fixo - Acerto IRS",
    };
    // Tells whether a code belongs to a set; each flag below is one such set, so changing a code's
    // behaviour means editing its membership in several of them.
    auto in = [](int code, std::initializer_list<int> set) {
        for (int c : set)
            if (c == code)
                return true;
        return false;
    };
    std::array<CalcCode, 24> out;
    for (int code = 1; code <= 24; ++code) {
        CalcCode &c = out[static_cast<std::size_t>(code - 1)];
        c.code = code;
        c.caption = QString::fromUtf8(captions[code - 1]);
        c.horas = in(code, {2, 3, 11, 12, 16, 17, 21});
        c.dias = in(code, {4, 5, 6, 7, 9, 10, 15, 18, 19, 21, 22});
        c.perc = in(code, {8, 13, 16, 19});
        c.qtd = code == 20;
        c.valor = in(code, {1, 2, 4, 6, 9, 11, 17, 18, 19, 20, 22, 23, 24});
        // Code 21 is valued with PERC too, so it takes the transaction's percentage.
        c.percRule = in(code, {6, 8, 13, 16, 19, 21});
        c.dayHoras = c.horas;
        c.dayDias = c.dias;
        // The hours or days typed for a day of codes 16 and 19 are no percentage: the
        // movement's percentage stays the one typed in the entry (or the transaction's).
        c.dayPerc = in(code, {8, 13});
        c.dayQtd = code == 20;
        // Codes 23 and 24 take a value in the entry but are absent here, so a number typed for a
        // day fills no column for them.
        c.dayValor = in(code, {1, 2, 4, 6, 9, 11, 17, 18, 19, 20, 22});
        // The tests run from weakest to strongest and the last match wins: code 11 fills hours and
        // value and is captioned as value. Code 19 also fills the value, so it needs its own test
        // further down to be captioned as days. Codes 14, 23 and 24 match nothing and keep this
        // first text.
        QString caption = QStringLiteral("Nº Horas : ");
        if (c.dayHoras)
            caption = QStringLiteral("Nº Horas : ");
        if (c.dayDias)
            caption = QStringLiteral("Nº Dias : ");
        if (c.dayPerc)
            caption = QStringLiteral("(%) : ");
        if (c.dayValor)
            caption = QStringLiteral("Valor : ");
        if (code == 16)
            caption = QStringLiteral("Nº Horas : ");
        if (code == 19)
            caption = QStringLiteral("Nº Dias : ");
        if (code == 20)
            caption = QStringLiteral("Quantid.: ");
        c.dayCaption = caption;
    }
    return out;
}

} // namespace

const std::array<CalcCode, 24> &calcCodes()
{
    // Built on the first call and alive until the program ends, so the pointers calcCode gives out
    // stay valid and can be kept.
    static const std::array<CalcCode, 24> codes = buildCodes();
    return codes;
}

const CalcCode *calcCode(int code)
{
    if (code < 1 || code > 24)
        return nullptr;
    return &calcCodes()[static_cast<std::size_t>(code - 1)];
}

QString typeWord(const QString &tipo)
{
    if (tipo == QLatin1String("A"))
        return QStringLiteral("Abono");
    if (tipo == QLatin1String("D"))
        return QStringLiteral("Desconto");
    if (tipo == QLatin1String("E"))
        return QStringLiteral("Estatística");
    return QString();
}

bool needsSituation(const EmployeeInfo &employee) { return employee.tipoFunc != QLatin1String("L"); }

// The order matters: the liberal professional is refused before the situation is looked at, so a
// caller may pass none for him without getting the message about a missing one. Only an exact "N"
// in aprovado blocks; an empty one passes.
QString employeeRefusal(const std::optional<EmployeeInfo> &employee, const std::optional<EmployeeSituation> &situation)
{
    if (!employee)
        return QStringLiteral("Funcionário Inexistente !!!");
    if (!needsSituation(*employee))
        return QStringLiteral("Funcionário está como Profissional Livre");
    if (!situation)
        return QStringLiteral("Preencha a Situação na Empresa do Funcionário");
    if (situation->actividade == QLatin1String("D"))
        return QStringLiteral("Situação na Empresa Inválida, ") + situation->designacao;
    if (employee->aprovado == QLatin1String("N"))
        return QStringLiteral("Existem alterações a este funcionário por aprovar");
    return QString();
}

// 37.5 hours over 5 days give 7.5. The 0 for no weekly days avoids a division by zero, and as the
// limit in checkDayNumber it refuses any positive number for an hours code.
double hoursPerDay(const EmployeeInfo &e)
{
    if (e.diasSemana == 0)
        return 0;
    return e.horasSemana / e.diasSemana;
}

// With 25 on the transaction and 10 stored before, typing 30 gives 30, typing 0 gives 25 and
// typing -1 keeps 10.
double storedPerc(double typed, double transPerc, double previous)
{
    if (typed > 0)
        return typed;
    if (typed == 0)
        return transPerc;
    return previous;
}

// The transaction's percentage is not among the copies, because storedPerc decides between it and
// the typed one; the key and the numbers are left alone too.
void copyReference(MovementRow &m, const TransInfo &t, const QString &tipoFunc)
{
    m.descred = t.descred;
    m.tipo = t.tipo;
    m.calculo = t.calculo;
    m.caixa = t.mapCxaSn;
    m.seguro = t.seguroSn;
    m.irs = t.irsSn;
    m.sindicato = t.sindicatoSn;
    m.irsExtra = t.irsExtra;
    m.tipoFunc = tipoFunc;
}

// The month comes from the key's date but the year is the caller's `ano`, so the two may belong to
// different years.
MovementRow newMovement(const MovementKey &key, const TransInfo &t, const QString &tipoFunc, const QString &ano,
                        const QString &tipMov)
{
    MovementRow m;
    m.key = key;
    copyReference(m, t, tipoFunc);
    m.mes = key.date.month();
    m.processado = QStringLiteral("N");
    m.recnro = 0;
    m.tipMov = tipMov;
    m.ano = ano;
    return m;
}

void applyEntry(MovementRow &m, const TransInfo &t, const QString &tipoFunc, const EntryValues &v,
                const QString &workingYear)
{
    copyReference(m, t, tipoFunc);
    m.ano = v.ano.trimmed().isEmpty() ? workingYear : v.ano.trimmed();
    m.mapCxaDias = v.mapCxaDias;
    m.subAlim = v.subAlim;
    m.horas = v.horas;
    m.dias = v.dias;
    m.qtd = v.qtd;
    m.valor = v.valor;
    // The code is looked up from the transaction just copied, not from what the movement held
    // before. Outside the percentage rule the typed percentage is ignored and m.perc stays as it
    // was.
    const CalcCode *code = calcCode(t.calculo);
    if (code && code->percRule)
        m.perc = storedPerc(v.perc, t.perc, m.perc);
}

// Code 21 meets both limits, hours first: with 8 hours a day, 9 gets the hours message and 3 the
// days message. Half a day passes, as only numbers above 1 are stopped. An unknown code has no
// limits.
QString checkDayNumber(int calculo, double number, double hoursPerDay)
{
    const CalcCode *c = calcCode(calculo);
    if (!c)
        return QString();
    if (c->dayHoras && number > hoursPerDay)
        return QStringLiteral("Nº de Horas não pode exceder : ") + Format::plain(hoursPerDay) + QStringLiteral(" Hrs");
    if (c->dayDias && number > 1)
        return QStringLiteral("Nº de Dias tem de ser = 1");
    return QString();
}

void setDayCell(DayCells &cells, int dia, double horas, double dias)
{
    // Must come before the indexing below, since day 0 or 32 would fall outside the 31 cells.
    if (dia < 1 || dia > 31)
        return;
    QString &cell = cells[static_cast<std::size_t>(dia - 1)];
    if (horas != 0)
        cell = Format::plain(horas);
    if (dias != 0)
        cell = Format::plain(dias);
}

// One number can land in several columns: 2 typed for code 11 sets both horas and valor to 2. The
// day and the description keep their defaults for the caller to fill.
DayRow dayRowFor(int calculo, double number)
{
    DayRow r;
    if (const CalcCode *c = calcCode(calculo)) {
        r.horas = c->dayHoras ? number : 0;
        r.dias = c->dayDias ? number : 0;
        r.perc = c->dayPerc ? number : 0;
        r.qtd = c->dayQtd ? number : 0;
        r.valor = c->dayValor ? number : 0;
    }
    return r;
}

} // namespace zz::payroll
