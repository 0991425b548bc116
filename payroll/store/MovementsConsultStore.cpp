#include "payroll/store/MovementsConsultStore.h"

#include "data/Database.h"
#include "platform/Format.h"

#include <QSqlQuery>

namespace zz::payroll {

namespace {
QString orAny(const QString &pattern) { return pattern.isEmpty() ? QStringLiteral("%") : pattern; }

QString movementKeyText(const MovementKey &k)
{
    return QStringLiteral("%1|%2|%3|%4").arg(k.date.toString(Qt::ISODate)).arg(k.estabel).arg(k.codigo).arg(k.trsnro);
}

QString employeeKeyText(int estabel, int codigo) { return QStringLiteral("%1|%2").arg(estabel).arg(codigo); }
} // namespace

MovementSelection normalised(MovementSelection s)
{
    s.tipoFunc = orAny(s.tipoFunc.toUpper());
    s.sitEmpr = orAny(s.sitEmpr.toUpper());
    s.estadoCivil = orAny(s.estadoCivil.toUpper());
    s.sexo = orAny(s.sexo.toUpper());
    s.nome = orAny(s.nome);
    s.catProf = orAny(s.catProf);
    s.profissao = orAny(s.profissao);
    return s;
}

QString checkMovementDates(const QDate &first, const QDate &second)
{
    if (first.year() != second.year())
        return QStringLiteral("Limite de Datas Inválido, o Ano tem de ser o mesmo");
    return QString();
}

QString checkEstablishmentLimits(int first, int last)
{
    return last < first ? QStringLiteral("Limite de Estabelecimentos Inválido ...") : QString();
}

QString checkEmployeeLimits(int first, int last)
{
    return last < first ? QStringLiteral("Limite de Funcionários Inválido ...") : QString();
}

QList<ConsultEmployee> consultEmployees(Database &company, const MovementSelection &selection)
{
    const MovementSelection s = normalised(selection);
    // A missing value compares as empty text; the text patterns ignore case as clerks expect.
    QSqlQuery q = company.query(
        QStringLiteral(
            "SELECT F.ESTABEL, F.CODIGO, F.NOME, F.SIGLA, F.TIPOFUNC, F.ACTUAL, F.ESTADOCIVIL, F.SEXO, "
            "C.DESIGNACAO, P.DESIGNACAO, F.NOMEFOTO FROM FUNC F "
            "LEFT JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
            "LEFT JOIN SQSSALSTANDARD.PROFISSOES P ON P.CODIGO = F.PROFISSAO "
            "WHERE F.ESTABEL >= ? AND F.ESTABEL <= ? AND F.CODIGO >= ? AND F.CODIGO <= ? "
            "AND F.ACTUAL = 'S' "
            "AND UPPER(COALESCE(F.TIPOFUNC, '')) LIKE ? AND UPPER(COALESCE(F.ACTUAL, '')) LIKE ? "
            "AND UPPER(COALESCE(F.ESTADOCIVIL, '')) LIKE ? AND UPPER(COALESCE(F.SEXO, '')) LIKE ? "
            "AND UPPER(COALESCE(F.SIGLA, '')) LIKE UPPER(?) "
            "AND UPPER(COALESCE(C.DESIGNACAO, '')) LIKE UPPER(?) AND UPPER(COALESCE(P.DESIGNACAO, '')) LIKE UPPER(?) "
            "ORDER BY %1")
            .arg(s.byName ? QStringLiteral("F.NOME, F.ESTABEL, F.CODIGO") : QStringLiteral("F.CODIGO, F.ESTABEL")),
        {s.estabel1, s.estabel2, s.codigo1, s.codigo2, s.tipoFunc, s.sitEmpr, s.estadoCivil, s.sexo, s.nome, s.catProf,
         s.profissao});
    QList<ConsultEmployee> out;
    while (q.next()) {
        ConsultEmployee e;
        e.estabel = q.value(0).toInt();
        e.codigo = q.value(1).toInt();
        e.nome = q.value(2).toString();
        e.sigla = q.value(3).toString();
        e.tipoFunc = q.value(4).toString();
        e.actual = q.value(5).toString();
        e.estadoCivil = q.value(6).toString();
        e.sexo = q.value(7).toString();
        e.catProf = q.value(8).toString();
        e.profiss = q.value(9).toString();
        e.nomeFoto = q.value(10).toString();
        out << e;
    }
    return out;
}

DayBand dayBand(const QList<DayRow> &rows)
{
    DayBand band;
    if (rows.isEmpty())
        return band;
    band.caption = rows.first().horas != 0 ? QStringLiteral("Horas") : QStringLiteral("Dias");
    for (const DayRow &r : rows) {
        if (r.dia < 1 || r.dia > 31)
            continue;
        QString &cell = band.cells[static_cast<std::size_t>(r.dia - 1)];
        if (r.horas != 0)
            cell = Format::plain(r.horas);
        if (r.dias != 0)
            cell = Format::plain(r.dias);
    }
    return band;
}

MovementListing buildMovementListing(Database &company, const MovementSelection &selection,
                                     const QList<ConsultEmployee> &employees)
{
    QStringList dayFields{QStringLiteral("MOVKEY"), QStringLiteral("CAPTION")};
    for (int d = 1; d <= 31; ++d)
        dayFields << QStringLiteral("D%1").arg(d, 2, 10, QLatin1Char('0'));
    MovementListing out{
        report::VectorRowSource({QStringLiteral("ESTABEL"),  QStringLiteral("CODIGO"),  QStringLiteral("NOME"),
                                 QStringLiteral("TIPOFUNC"), QStringLiteral("PROFISS"), QStringLiteral("CATPROF"),
                                 QStringLiteral("EMPKEY"),   QStringLiteral("MOVKEY"),  QStringLiteral("DATAPROC"),
                                 QStringLiteral("TRSNRO"),   QStringLiteral("DESCRED"), QStringLiteral("CALCULO"),
                                 QStringLiteral("SUBALIM"),  QStringLiteral("TIPO"),    QStringLiteral("TIPMOV"),
                                 QStringLiteral("CAIXA"),    QStringLiteral("IRS"),     QStringLiteral("SINDICATO"),
                                 QStringLiteral("HORAS"),    QStringLiteral("DIAS"),    QStringLiteral("PERC"),
                                 QStringLiteral("QTD"),      QStringLiteral("VALOR"),   QStringLiteral("MAPCXADIAS")}),
        report::VectorRowSource(dayFields)};
    if (employees.isEmpty() || selection.date2 < selection.date1)
        return out;

    int e1 = employees.first().estabel, e2 = e1, c1 = employees.first().codigo, c2 = c1;
    for (const ConsultEmployee &e : employees) {
        e1 = std::min(e1, e.estabel);
        e2 = std::max(e2, e.estabel);
        c1 = std::min(c1, e.codigo);
        c2 = std::max(c2, e.codigo);
    }
    QHash<QString, QList<MovementRow>> byEmployee;
    for (MovementRow &m : movementsOfRanges(company, selection.date1, selection.date2, e1, e2, c1, c2))
        byEmployee[employeeKeyText(m.key.estabel, m.key.codigo)].append(std::move(m));

    for (const ConsultEmployee &e : employees) {
        const QString empKey = employeeKeyText(e.estabel, e.codigo);
        const auto it = byEmployee.constFind(empKey);
        if (it == byEmployee.constEnd())
            continue;
        for (const MovementRow &m : *it) {
            out.movements.addRow({e.estabel,  e.codigo,     e.nome,    e.tipoFunc,
                                  e.profiss,  e.catProf,    empKey,    movementKeyText(m.key),
                                  m.key.date, m.key.trsnro, m.descred, m.calculo,
                                  m.subAlim,  m.tipo,       m.tipMov,  m.caixa,
                                  m.irs,      m.sindicato,  m.horas,   m.dias,
                                  m.perc,     m.qtd,        m.valor,   m.mapCxaDias});
        }
    }

    if (selection.detail) {
        QString current;
        QList<DayRow> rows;
        auto flush = [&] {
            if (rows.isEmpty())
                return;
            const DayBand band = dayBand(rows);
            QVariantList values{current, band.caption};
            for (const QString &c : band.cells)
                values << c;
            out.days.addRow(values);
            rows.clear();
        };
        for (const auto &[key, row] : dayRowsOfRanges(company, selection.date1, selection.date2, e1, e2, c1, c2)) {
            const QString k = movementKeyText(key);
            if (k != current) {
                flush();
                current = k;
            }
            rows << row;
        }
        flush();
    }
    return out;
}

} // namespace zz::payroll
