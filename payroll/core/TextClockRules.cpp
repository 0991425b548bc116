/*
 * Reads a fixed-width clock line into employee, transaction and hours, and holds the small rules
 * that turn those into movement figures. A line is tested from left to right and the first bad
 * field decides its message; the kind becomes Fields once every test has passed. ClockSum then
 * gathers hours, meal days and social security days, with one call to add for each line.
 */
#include "payroll/core/TextClockRules.h"

#include "platform/Format.h"

#include <algorithm>
#include <optional>

namespace zz::payroll {

namespace {

// A field of digits (blanks around it allowed); nullopt when it holds anything else.
std::optional<int> digits(QByteArrayView field)
{
    const QByteArrayView t = field.trimmed();
    // At most nine digits: 999999999 still fits an int, so the sum below can't overflow.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

QString unreadable(const char *what, QByteArrayView field)
{
    // The field is shown untrimmed, so its blanks are visible between the quotes.
    return QStringLiteral("%1 inválido: \"%2\"")
        .arg(QString::fromUtf8(what), Format::fromWindows1252(field.toByteArray()));
}

} // namespace

// Views into the line, not copies: a month's file is a few hundred thousand lines.
ClockLine readClockLine(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    ClockLine out;
    // Tested before the length, so an empty or short blank line gives Blank, not Unreadable.
    if (line.first(std::min<qsizetype>(8, line.size())).trimmed().isEmpty()) {
        out.kind = ClockLine::Blank;
        return out;
    }
    out.kind = ClockLine::Unreadable;
    if (line.size() < 27) {
        out.message = QStringLiteral("Linha incompleta: %1 caracteres, são precisos 27").arg(line.size());
        return out;
    }
    const std::optional<int> codigo = digits(line.sliced(0, 8));
    if (!codigo) {
        out.message = unreadable("Nº de funcionário", line.sliced(0, 8));
        return out;
    }
    const std::optional<int> trsnro = digits(line.sliced(17, 3));
    if (!trsnro) {
        out.message = unreadable("Nº de transacção", line.sliced(17, 3));
        return out;
    }
    const std::optional<int> whole = digits(line.sliced(20, 5));
    if (!whole) {
        out.message = unreadable("Nº de horas", line.sliced(20, 5));
        return out;
    }
    // The character at index 25, between the whole hours and the tenths, is skipped without a
    // test.
    const char tenths = line.at(26);
    if (tenths < '0' || tenths > '9') {
        out.message = unreadable("Décimas das horas", line.sliced(26, 1));
        return out;
    }
    out.kind = ClockLine::Fields;
    out.codigo = *codigo;
    out.trsnro = *trsnro;
    // Tenths are added as integers and divided once: "00007" and '5' give 75 / 10.0 = 7.5.
    out.horas = (*whole * 10 + (tenths - '0')) / 10.0;
    return out;
}

QString importAgainQuestion(const PreviousImport &previous)
{
    return QStringLiteral("Este ficheiro já foi importado para esta data em %1 por %2. Importar de novo ?")
        .arg(Format::dateTime(previous.when), previous.user);
}

bool clockAbsenceInHours(int calculo)
{
    for (int c : {2, 3, 11, 12, 17, 21})
        if (c == calculo)
            return true;
    return false;
}

bool clockOvertime(const QString &tipo, int calculo) { return tipo == QLatin1String("A") && calculo == 16; }

void ClockSum::add(double lineHours, bool mealAllowance, bool absence)
{
    horas += lineHours;
    if (mealAllowance && lineHours > 0)
        subAlim += 1;
    // The cast drops the part day: 12 hours give 1, 20 give 2. A line of 0 hours still counts 1.
    if (absence)
        mapCxaDias += lineHours <= 8 ? 1 : static_cast<int>(lineHours / 8);
}

QString textClockSummary(const TextClockResult &result)
{
    return QStringLiteral("Importação do relógio: %1 linha(s) lida(s), %2 movimento(s) criado(s), %3 movimento(s) "
                          "existente(s) acrescentado(s), %4 linha(s) sem funcionário ou transação passada(s) à frente, "
                          "%5 linha(s) não importada(s).")
        .arg(result.lines)
        .arg(result.created)
        .arg(result.addedTo)
        .arg(result.ignored)
        .arg(result.refused.size());
}

} // namespace zz::payroll
