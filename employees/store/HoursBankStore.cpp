#include "employees/store/HoursBankStore.h"

#include "data/Database.h"
#include "platform/Error.h"
#include "platform/NumberText.h"

#include <QSqlQuery>

namespace zz::employees {

namespace {

const QString kOrder = QStringLiteral(" ORDER BY DATA, TIPO");

QVariantList keyValues(const HoursKey &k) { return {k.estabel, k.codigo, k.data, k.trsnro}; }

const QString kKeyWhere = QStringLiteral("ESTABEL = ? AND CODIGO = ? AND DATA = ? AND TRSNRO = ?");

// The stored type of a movement; empty when the movement is gone.
QString storedType(Database &company, const HoursKey &key)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT TIPO FROM FUNCBANCOHORAS WHERE ") + kKeyWhere, keyValues(key));
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

QString checkHoursTransactions(Database &company, int debit, int credit, HoursTransactions *out)
{
    if (debit == 0)
        return kMsgDebitoNaoParametrizado;
    if (credit == 0)
        return kMsgCreditoNaoParametrizado;
    const auto read = [&company](int codigo, QString *tipo, QString *name) {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT TIPO, DESIGNACAO FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"), {codigo});
        if (!q.next())
            return false;
        *tipo = q.value(0).toString().trimmed();
        *name = q.value(1).toString();
        return true;
    };
    QString tipo, debitName, creditName;
    if (!read(debit, &tipo, &debitName))
        return kMsgDebitoNaoParametrizado;
    if (tipo != QLatin1String("D"))
        return kMsgDebitoMalParametrizado;
    if (!read(credit, &tipo, &creditName))
        return kMsgCreditoNaoParametrizado;
    if (tipo != QLatin1String("A"))
        return kMsgCreditoMalParametrizado;
    if (out)
        *out = HoursTransactions{debit, credit, debitName, creditName};
    return QString();
}

std::optional<QString> transactionDesignation(Database &company, int trsnro)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"), {trsnro});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

std::optional<double> validHours(const QString &text)
{
    const std::optional<double> n = NumberText::toNumber(text.trimmed());
    if (!n || !(*n > 0))
        return std::nullopt;
    return n;
}

double signedHours(const QString &tipo, double hours) { return tipo == QLatin1String("D") ? -hours : hours; }

bool hoursMovementExists(Database &company, const HoursKey &key)
{
    return !company.scalar(QStringLiteral("SELECT 1 FROM FUNCBANCOHORAS WHERE ") + kKeyWhere, keyValues(key)).isNull();
}

QString duplicateHoursMessage(const QString &tipo)
{
    return tipo == QLatin1String("D") ? kMsgJaExisteDebito : kMsgJaExisteCredito;
}

void insertHoursMovement(Database &company, const HoursKey &key, const QString &designacao, const QString &tipo,
                         double hours)
{
    if (!(hours > 0))
        throw Error(kMsgIntroduzaHoras);
    Transaction tc(company);
    if (hoursMovementExists(company, key))
        throw Error(duplicateHoursMessage(tipo));
    company.exec(
        QStringLiteral("INSERT INTO FUNCBANCOHORAS (ESTABEL, CODIGO, DATA, TRSNRO, DESIGNACAO, TIPO, NHORAS, "
                       "NHORAS_REAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {key.estabel, key.codigo, key.data, key.trsnro, designacao.left(30), tipo, hours, signedHours(tipo, hours)});
    ActSaldos(company, key.estabel, key.codigo);
    tc.commit();
}

void alterHoursMovement(Database &company, const HoursKey &key, double hours)
{
    if (!(hours > 0))
        throw Error(kMsgIntroduzaHoras);
    Transaction tc(company);
    const QString tipo = storedType(company, key);
    if (tipo.isEmpty())
        throw Error(QStringLiteral("O movimento já não existe."));
    company.exec(QStringLiteral("UPDATE FUNCBANCOHORAS SET NHORAS = ?, NHORAS_REAL = ? WHERE ") + kKeyWhere,
                 QVariantList{hours, signedHours(tipo, hours)} + keyValues(key));
    ActSaldos(company, key.estabel, key.codigo);
    tc.commit();
}

void deleteHoursMovement(Database &company, const HoursKey &key)
{
    Transaction tc(company);
    company.exec(QStringLiteral("DELETE FROM FUNCBANCOHORAS WHERE ") + kKeyWhere, keyValues(key));
    ActSaldos(company, key.estabel, key.codigo);
    tc.commit();
}

void ActSaldos(Database &company, int estabel, int codigo)
{
    struct Change
    {
        QVariant data;
        QVariant trsnro;
        double saldo;
    };
    std::vector<Change> changes;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT DATA, TRSNRO, NHORAS_REAL, NHORAS_SALDO FROM FUNCBANCOHORAS "
                                                   "WHERE ESTABEL = ? AND CODIGO = ?")
                                        + kOrder,
                                    {estabel, codigo});
        double balance = 0;
        while (q.next()) {
            balance += q.value(2).toDouble();
            // Only the rows whose balance moved are written again.
            if (q.value(3).isNull() || q.value(3).toDouble() != balance)
                changes.push_back(Change{q.value(0), q.value(1), balance});
        }
    }
    if (changes.empty())
        return;
    QSqlQuery up = company.prepare(QStringLiteral(
        "UPDATE FUNCBANCOHORAS SET NHORAS_SALDO = ? WHERE ESTABEL = ? AND CODIGO = ? AND DATA = ? AND TRSNRO = ?"));
    for (const Change &c : changes)
        company.run(up, {c.saldo, estabel, codigo, c.data, c.trsnro});
}

HoursSums hoursSums(Database &company, int estabel, int codigo)
{
    QSqlQuery q = company.query(
        QStringLiteral(
            "SELECT SUM(CASE WHEN TIPO = 'D' THEN NHORAS_REAL END), SUM(CASE WHEN TIPO = 'C' THEN NHORAS_REAL END), "
            "SUM(NHORAS_REAL) FROM FUNCBANCOHORAS WHERE ESTABEL = ? AND CODIGO = ?"),
        {estabel, codigo});
    HoursSums s;
    if (q.next()) {
        s.debit = q.value(0);
        s.credit = q.value(1);
        s.saldo = q.value(2);
    }
    return s;
}

QString hoursRegisterSql()
{
    return QStringLiteral("SELECT * FROM FUNCBANCOHORAS WHERE ESTABEL = :WEstabel AND CODIGO = :WCodigo") + kOrder;
}

} // namespace zz::employees

namespace zz::employees {

HoursTotals hoursTotals(Database &company, int estabel, int codigo)
{
    QSqlQuery q = company.query(
        QStringLiteral(
            "SELECT SUM(CASE WHEN TIPO = 'D' THEN NHORAS ELSE 0 END), SUM(CASE WHEN TIPO = 'C' THEN NHORAS ELSE 0 END) "
            "FROM FUNCBANCOHORAS WHERE ESTABEL = ? AND CODIGO = ?"),
        {estabel, codigo});
    HoursTotals t;
    if (q.next()) {
        t.debit = q.value(0).toDouble();
        t.credit = q.value(1).toDouble();
    }
    return t;
}

QString hoursPeriodSql()
{
    return QStringLiteral("SELECT * FROM FUNCBANCOHORAS WHERE ESTABEL = :WEstabel AND CODIGO = :WCodigo "
                          "AND DATA >= :WData1 AND DATA <= :WData2")
           + kOrder;
}

} // namespace zz::employees
