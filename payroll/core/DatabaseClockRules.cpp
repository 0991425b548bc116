/*
 * Turns clock source rows into work rows summed per employee and transaction, and these into
 * movement figures. addClockSourceRow first refuses or skips a row as a whole, then gathers its
 * overtime columns and its justification in a side copy, and merges that copy into the shared
 * ClockWork only if every sum fits. clockMovementFigures reads one accumulated row, so it belongs
 * after the source rows have been added. The two number readers take driver values and tell by
 * their result whether these could be read.
 */
#include "payroll/core/DatabaseClockRules.h"

#include "payroll/core/MovementRules.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <algorithm>
#include <cmath>

namespace zz::payroll {

namespace {

// A number the driver gave as a number, taken as it is: what its text would read back as
// (a float is left to its text, which reads back as another double).
bool asNumber(const QVariant &v, double &out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
        out = v.toDouble();
        return true;
    default:
        return false;
    }
}

} // namespace

bool clockWholeNumber(const QVariant &v, double &out)
{
    // Tested before the type, since a null text column would otherwise fail to parse instead of
    // counting as 0.
    if (v.isNull()) {
        out = 0;
        return true;
    }
    bool ok = false;
    double d = 0;
    if (asNumber(v, d))
        ok = true;
    else
        d = v.toString().trimmed().toDouble(&ok);
    // Its size is left to the limits of its column; NaN is no whole number.
    if (!ok || d != std::trunc(d))
        return false;
    out = d;
    return true;
}

bool clockNumber(const QVariant &v, double &out)
{
    if (v.isNull()) {
        out = 0;
        return true;
    }
    if (asNumber(v, out))
        return true;
    bool ok = false;
    // Written even when parsing fails, unlike in clockWholeNumber, so `out` counts only when the
    // result is true.
    out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

namespace {

// What a source row's columns may hold: the types of QARN and SALRELOGIO, and no more hours
// than a movement takes. The first column beyond them, or empty.
QString outOfLimitsColumn(const ClockSourceRow &r)
{
    constexpr double kSmallInt = 32767;
    const auto beyond = [](const QString &column, double value) {
        return outOfLimits(column, Format::refusedNumber(value, -1));
    };
    if (!withinLimit(r.departamento, kSmallInt))
        return beyond(QStringLiteral("Departamento"), r.departamento);
    for (int n = 0; n < 7; ++n) {
        const double minutes = r.extra[static_cast<std::size_t>(n)];
        // The columns hold minutes while the limit is in hours, hence the factor 60.
        if (!withinLimit(minutes, kMaxQuantity * 60))
            return beyond(QStringLiteral("E%1").arg(n + 1), minutes);
    }
    if (!withinLimit(r.justificadoNormal, kSmallInt))
        return beyond(QStringLiteral("Justificado_Normal"), r.justificadoNormal);
    if (!withinLimit(r.justificadoNoturno, kSmallInt))
        return beyond(QStringLiteral("Justificado_Noturno"), r.justificadoNoturno);
    if (!withinLimit(r.aJustificar, kMaxQuantity))
        return beyond(QStringLiteral("A_Justificar"), r.aJustificar);
    return QString();
}

} // namespace

void addClockSourceRow(const ClockSourceRow &r, const QHash<int, QString> &employees,
                       const std::array<int, 7> &extraTransactions, const QHash<int, ClockTransaction> &trans,
                       ClockWork &work, const std::function<void(int codigo, const QString &message)> &refuse)
{
    // The row's contributions go into copies of the work rows they touch, which replace
    // them only when every sum stays within what a movement takes.
    ClockWork touched;
    // Starts from the row already held in work, so the sums tested in commit include earlier
    // source rows. departamento and perc come from the first contribution to a key and later ones
    // leave them alone.
    auto add = [&](int codigo, int trsnro, const ClockWorkRow &w) {
        auto it = touched.find({codigo, trsnro});
        if (it == touched.end()) {
            const auto held = work.find({codigo, trsnro});
            ClockWorkRow fresh;
            fresh.departamento = static_cast<int>(r.departamento); // within a smallint: checked first
            fresh.perc = w.perc;
            it = touched.emplace(std::pair{codigo, trsnro}, held != work.end() ? held->second : fresh).first;
        }
        ClockWorkRow &t = it->second;
        t.extras += w.extras;
        t.justificadoNormal += w.justificadoNormal;
        t.aJustificar += w.aJustificar;
        t.justificadoNocturno += w.justificadoNocturno;
    };
    // All or nothing across the row's transactions: if one sum exceeds the limit, the return comes
    // before the first write to work, so the row's other transactions are dropped too, while what
    // earlier rows added stays.
    auto commit = [&] {
        for (const auto &[key, t] : touched) {
            // Overtime and night hours are tested as one sum because clockMovementFigures adds
            // them into a single figure.
            if (!withinLimit(t.extras + t.justificadoNocturno, kMaxQuantity)
                || !withinLimit(t.justificadoNormal, kMaxQuantity) || !withinLimit(t.aJustificar, kMaxQuantity)) {
                refuse(r.codigo, outOfLimits(QStringLiteral("Nº de horas da transacção %1").arg(key.second),
                                             Format::refusedNumber(
                                                 std::max({std::abs(t.extras + t.justificadoNocturno),
                                                           std::abs(t.justificadoNormal), std::abs(t.aJustificar)}),
                                                 -1)));
                return;
            }
        }
        for (const auto &[key, t] : touched)
            work[key] = t;
    };
    // Comes before the test for number 0, so an unreadable row is reported even without an
    // employee number; a readable row with number 0 is skipped without notice.
    if (!r.unreadable.isEmpty()) {
        refuse(r.codigo, QStringLiteral("%1, Func Nº : %2").arg(r.unreadable).arg(r.codigo));
        return;
    }
    if (r.codigo == 0)
        return;
    if (!employees.contains(r.codigo)) {
        refuse(r.codigo, kMsgFuncionarioInexistente + QString::number(r.codigo));
        return;
    }
    if (const QString beyond = outOfLimitsColumn(r); !beyond.isEmpty()) {
        refuse(r.codigo, beyond);
        return;
    }
    for (int n = 0; n < 7; ++n) {
        const double minutes = r.extra[static_cast<std::size_t>(n)];
        // Skipped before the transaction is looked up, so a column with no transaction set is
        // refused only when it has minutes.
        if (minutes <= 0)
            continue;
        const int trsnro = extraTransactions[static_cast<std::size_t>(n)];
        const auto t = trans.constFind(trsnro);
        // A column that cannot be taken stops the row's later overtime columns; its
        // justification is still taken.
        if (trsnro == 0 || t == trans.constEnd()) {
            refuse(r.codigo,
                   QStringLiteral("Não parametrizou as Horas Extras E%1, Func Nº : %2").arg(n + 1).arg(r.codigo));
            break;
        }
        if (t->agrupaTrans != QLatin1String("EX") || t->calculo != 16) {
            refuse(r.codigo, QStringLiteral("%1 não é do tipo EXTRA E%2, Func Nº : %3")
                                 .arg(n < 2 ? QStringLiteral("Transacção") : QStringLiteral("Transação"))
                                 .arg(n + 1)
                                 .arg(r.codigo));
            break;
        }
        ClockWorkRow w;
        // Rounded to whole hours: 100 minutes give 1.67 and count as 2, while 20 give 0.33 and
        // count as 0. A column rounded to 0 still adds its row, with aJustificar.
        w.extras = Money::round(minutes / 60.0, 0);
        w.perc = t->perc;
        w.aJustificar = r.aJustificar;
        add(r.codigo, trsnro, w);
    }
    // From here on every exit commits, so the overtime gathered above is kept even when the
    // justification is absent or refused.
    if (r.justificacao.isEmpty())
        return commit();
    bool ok = false;
    const int trsnro = r.justificacao.toInt(&ok);
    if (!ok) {
        refuse(r.codigo,
               QStringLiteral("Justificacao inválido: \"%1\", Func Nº : %2").arg(r.justificacao).arg(r.codigo));
        return commit();
    }
    if (trsnro == 0)
        return commit();
    const auto t = trans.constFind(trsnro);
    if (t == trans.constEnd()) {
        refuse(r.codigo, kMsgTransaccaoInex + QString::number(r.codigo));
        return commit();
    }
    ClockWorkRow w;
    w.aJustificar = r.aJustificar;
    if (clockOvertime(t->tipo, t->calculo) && r.justificadoNoturno > 0) {
        w.justificadoNocturno = r.justificadoNoturno;
        w.perc = t->perc;
        add(r.codigo, trsnro, w);
    } else if (r.justificadoNormal > 0) {
        // Only absences counted in hours are converted, 50 minutes giving 0.83, and one that
        // rounds to 0 adds nothing. For other calculations the row is added without setting
        // justificadoNormal, but with aJustificar.
        if (clockAbsenceInHours(t->calculo)) {
            w.justificadoNormal = Money::round(r.justificadoNormal / 60.0, 2);
            if (w.justificadoNormal == 0)
                return commit();
        }
        add(r.codigo, trsnro, w);
    }
    commit();
}

ClockMovementFigures clockMovementFigures(const ClockTransaction &t, const ClockWorkRow &w)
{
    ClockMovementFigures out;
    // For absences the gathering looked only at the calculation, so type D or E is tested here; a
    // transaction that fits neither branch leaves the figures at their defaults. Overtime of 2
    // hours with 1.5 night hours gives 3.5.
    if ((t.tipo == QLatin1String("D") || t.tipo == QLatin1String("E")) && clockAbsenceInHours(t.calculo)) {
        out.horas = w.justificadoNormal;
    } else if (clockOvertime(t.tipo, t.calculo)) {
        // The night hours are paid as overtime of the same transaction.
        out.horas = w.extras + w.justificadoNocturno;
        out.perc = w.perc;
    }
    return out;
}

} // namespace zz::payroll
