/*
 * Builds the display texts of one employee from a single joined query. Each column is turned into
 * ready text: codes become words, dates are filtered and formatted, and two values are derived
 * from the working date. A value that is absent leaves its text blank, so the caller needs no null
 * checks.
 */
#include "shell/store/EmployeeInfoStore.h"

#include "data/Database.h"
#include "platform/Format.h"

#include <QHash>
#include <QSqlQuery>

namespace zz {

namespace {
// A stored date later than the empty date (30/12/1899); invalid otherwise.
QDate dateOf(const QVariant &v)
{
    // The comparison is strict: 30/12/1899 itself comes back invalid, while 31/12/1899 is kept.
    const QDate d = Format::toDateTime(v).date();
    return d.isValid() && d > QDate(1899, 12, 30) ? d : QDate();
}

QString estadoCivil(const QString &code)
{
    static const QHash<QString, QString> names{{QStringLiteral("C"), QStringLiteral("Casado")},
                                               {QStringLiteral("S"), QStringLiteral("Solteiro")},
                                               {QStringLiteral("V"), QStringLiteral("Viuvo")},
                                               {QStringLiteral("D"), QStringLiteral("Divorciado")},
                                               {QStringLiteral("O"), QStringLiteral("Outro")}};
    // A code outside the table, or a blank one, gives an empty string.
    return names.value(code.trimmed());
}
} // namespace

EmployeeInfo readEmployeeInfo(Database &company, int estabel, int codigo, const QDate &workingDate)
{
    EmployeeInfo info;
    // The left joins keep the employee's row even when a code has no match; that designation is
    // then null and reads as empty text.
    QSqlQuery q = company.query(
        QStringLiteral("SELECT C.DESIGNACAO, P.DESIGNACAO, H.DESIGNACAO, F.SEXO, F.DEFICIENTE, F.DEPENDENTES, "
                       "F.ESTADOCIVIL, F.DATINICONTRACTO, F.DATFIMCONTRACTO, F.DATANASC, F.ENTREFECTIVO, F.DATADMISSAO "
                       "FROM FUNC F LEFT JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
                       "LEFT JOIN SQSSALSTANDARD.PROFISSOES P ON P.CODIGO = F.PROFISSAO "
                       "LEFT JOIN SQSSALSTANDARD.HABILITACOES H ON H.CODIGO = F.HABILLITER "
                       "WHERE F.ESTABEL = ? AND F.CODIGO = ?"),
        {estabel, codigo});
    if (!q.next())
        return info;
    info.categoria = q.value(0).toString();
    info.profissao = q.value(1).toString();
    info.habilitacoes = q.value(2).toString();
    // Only an exact "F" selects the feminine text; a null or other value takes the second one. The
    // next line treats "S" the same way.
    info.sexo = q.value(3).toString() == QLatin1String("F") ? QStringLiteral("Feminino") : QStringLiteral("Masculina");
    info.deficiente = q.value(4).toString() == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
    info.dependentes = QString::number(q.value(5).toInt());
    info.estadoCivil = estadoCivil(q.value(6).toString());
    const QDate ini = dateOf(q.value(7));
    const QDate nasc = dateOf(q.value(9));
    info.iniContracto = Format::date(ini);
    info.fimContracto = Format::date(dateOf(q.value(8)));
    info.dataNascimento = Format::date(nasc);
    info.entradaEfectivo = Format::date(dateOf(q.value(10)));
    info.dataAdmissao = Format::date(dateOf(q.value(11)));
    // Days are counted only from a start before the working date: a contract begun on 1 March
    // gives 10 on 11 March, and one beginning that same day leaves the text blank.
    if (ini.isValid() && ini < workingDate)
        info.dias = QString::number(ini.daysTo(workingDate));
    // Age is taken at the working date, not at today's date.
    if (nasc.isValid())
        info.idade = QString::number(ageInYears(nasc, workingDate));
    return info;
}

} // namespace zz
