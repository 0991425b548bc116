/*
 * Decides what a new year inherits, without touching the database: the functions turn maps of the
 * working year's columns into rows ready to be written. Two fixed lists of column names drive the
 * parameters row, one for values carried over and one for values reset to null. A column in
 * neither list is left out of the new row, except the three that are set directly.
 */
#include "payments/core/YearOpeningRules.h"

namespace zz::payments {

namespace {

// Both ends are included: 1 to 8 gives eight names. Width 0 adds no padding, so "DIASUTEIS%1"
// yields DIASUTEIS1 and DIASUTEIS12.
QStringList numbered(const QString &pattern, int from, int to, int width = 0)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << pattern.arg(i, width, 10, QLatin1Char('0'));
    return out;
}

// The parameters the new year takes from the working year. The base-salary transactions of
// trainees and non-residents and the bank-of-hours transactions are transaction numbers like
// VENCBASE: without them the new year's receipts would miss those lines.
const QStringList &copiedParGer()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QStringList cols = [] {
        QStringList c;
        c << numbered(QStringLiteral("MAPCXAVIA%1"), 1, 8) << numbered(QStringLiteral("RECIBOVIA%1"), 1, 8)
          << numbered(QStringLiteral("TRFBANCVIA%1"), 1, 8) << numbered(QStringLiteral("CUSTOMIZE%1"), 1, 5);
        for (const char *n :
             {"PATHINFFUNC", "PATHFOTO", "FICHBANCO", "LOCEMICHQ", "MODRECIBO", "PATHCXAPREV", "PATHQUAPESSOAL"})
            c << QString::fromLatin1(n);
        // Five names for each of five prefixes, from P1_DATA1 to P5_DIASUTEIS.
        for (int p = 1; p <= 5; ++p)
            for (const char *n : {"DATA1", "DATA2", "DUODECIM", "DATAPROC", "DIASUTEIS"})
                c << QStringLiteral("P%1_%2").arg(p).arg(QString::fromLatin1(n));
        c << numbered(QStringLiteral("DIASUTEIS%1"), 1, 12);
        for (const char *n : {"SUBFERIAS", "SUBNATAL", "SUBALIM", "VENCBASE", "VENCBASELIB", "T_ESP_SUBSALIM",
                              "T_PREM_PROD", "T_PREM_PRODQUALID", "T_ATRASOS", "REL_CLIENTE", "LEFTMARG", "TOPMARG",
                              "ESTAGIO", "VENCESTRG", "TRSBANCOHORAS_DEB", "TRSBANCOHORAS_CRE"})
            c << QString::fromLatin1(n);
        return c;
    }();
    return cols;
}

// The parameters that belong to one year only: the new year starts them empty.
const QStringList &emptiedParGer()
{
    static const QStringList cols = [] {
        QStringList c;
        for (int p = 1; p <= 5; ++p)
            c << QStringLiteral("P%1_NATDATAPROC").arg(p) << QStringLiteral("P%1_NATDUODECIM").arg(p);
        // The month takes two digits and the index one: RELP_DATA011 is month 1, index 1, and
        // RELP_DATA122 is month 12, index 2.
        for (int m = 1; m <= 12; ++m)
            for (int i = 1; i <= 2; ++i)
                c << QStringLiteral("RELP_DATA%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(i);
        for (const char *n : {"CONTAB", "CONTA_SIND", "CONTA_IRS", "CONTA_TRIB", "DIARIO"})
            c << QString::fromLatin1(n);
        return c;
    }();
    return cols;
}

} // namespace

QString nextYear(const QString &workingYear)
{
    bool ok = false;
    const int y = workingYear.trimmed().toInt(&ok);
    // 9999 is refused because its successor would need five digits; zero and negative years are
    // refused too.
    if (!ok || y <= 0 || y >= 9999)
        return QString();
    return QStringLiteral("%1").arg(y + 1, 4, 10, QLatin1Char('0'));
}

RowValues newYearParameters(const QVariantMap &parGer, const QVariantMap &newParGer, const QString &newYear)
{
    RowValues row;
    // A rewrite keeps the months already closed in the new year.
    const QVariant kept = newParGer.value(QStringLiteral("ULTMES"));
    row.add(QStringLiteral("ANO"), newYear);
    row.add(QStringLiteral("REGISTO"), 1);
    // A missing row or a null month opens the new year at month 1; a stored 4 stays 4.
    row.add(QStringLiteral("ULTMES"), newParGer.isEmpty() || kept.isNull() ? 1 : kept.toInt());
    // Only columns the working year's row really has are taken, so a name its table lacks never
    // reaches the new row.
    for (const QString &c : copiedParGer())
        if (parGer.contains(c))
            row.add(c, parGer.value(c));
    // Added as nulls and not skipped, so that the written row names these columns explicitly.
    for (const QString &c : emptiedParGer())
        if (parGer.contains(c))
            row.add(c, QVariant());
    return row;
}

RowValues newYearLetterhead(const QVariantMap &letterhead, const QString &newYear)
{
    RowValues row;
    row.add(QStringLiteral("ANO"), newYear);
    // The old ANO is passed over: the new year is already in the row, and the column would
    // otherwise appear twice.
    for (auto it = letterhead.cbegin(); it != letterhead.cend(); ++it)
        if (it.key() != QLatin1String("ANO"))
            row.add(it.key(), it.value());
    return row;
}

const QStringList &costCentreColumns()
{
    static const QStringList cols{QStringLiteral("DESIGN"), QStringLiteral("TIPO"), QStringLiteral("SECTOR"),
                                  QStringLiteral("DEPART"), QStringLiteral("GRAU"), QStringLiteral("INTEGRA")};
    return cols;
}

} // namespace zz::payments
