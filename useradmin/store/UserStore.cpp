#include "useradmin/store/UserStore.h"

#include "data/Dataset.h"
#include "data/Schema.h"
#include "data/VersionUpgrade.h"
#include "platform/PasswordHash.h"
#include "shell/SessionStart.h"

namespace zz::useradmin {

namespace {
const QString kSod = kGeneralAlias + QStringLiteral(".SOD_APLICACAODET");
const QString kSalarios = QStringLiteral("SALARIOS");
} // namespace

// ---------------------------------------------------------------------------------------
CompanyLogin loginCompany(const AliasesFile &aliases, Database &general, int empNro, const QString &payrollAlias,
                          const QString &user, const QString &password)
{
    CompanyLogin out;
    DbCredentials login;
    try {
        login = readCompanyCredentials(general, user, empNro);
    } catch (const FatalSessionError &) {
        out.message = kMsgPasswordInvalida;
        return out;
    }
    std::unique_ptr<Database> payroll;
    try {
        payroll = Database::open(aliases, payrollAlias, login.user, login.password);
    } catch (const Error &e) {
        out.message = e.message();
        return out;
    }
    QSqlQuery q = payroll->query(QStringLiteral("SELECT PASSWOR, SUPUTIL FROM UTILIZADORES WHERE NRO = ?"), {user});
    if (!q.next() || !verifyPassword(password, q.value(0).toString())) {
        out.message = kMsgPasswordInvalida;
        return out;
    }
    if (q.value(1).toString() != QLatin1String("S")) {
        out.message = kMsgSemAcessoGestao;
        return out;
    }
    q.finish();
    out.message = payrollVersionRefusal(*payroll, empNro);
    if (out.message.isEmpty())
        out.payroll = std::move(payroll);
    return out;
}

QString payrollVersion(Database &payroll, int empNro)
{
    if (!payroll.dialect().tableExists(payroll, QStringLiteral("ACTUAL_VERSAO")))
        return QString();
    // The company's own row first, as the version upgrade reads it.
    return payroll
        .scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE PROGRAMA = ? "
                               "ORDER BY CASE WHEN EMPRESA = ? THEN 0 ELSE 1 END")
                    + payroll.dialect().limit(1),
                {kSalarios, empNro})
        .toString()
        .left(6);
}

QString payrollVersionRefusal(Database &payroll, int empNro)
{
    const QString v = payrollVersion(payroll, empNro);
    if (!v.isEmpty() && v >= kVersaoPrograma)
        return QString();
    return QStringLiteral("A base de dados de salários desta empresa está na versão %1 e a gestão de utilizadores "
                          "precisa da versão %2. Inicie primeiro o Zazizezi nesta empresa.")
        .arg(v.isEmpty() ? QStringLiteral("01.000") : v, kVersaoPrograma);
}

// ---------------------------------------------------------------------------------------
const QStringList &userColumns()
{
    static const QStringList cols{
        QStringLiteral("NRO"),          QStringLiteral("PASSWOR"),        QStringLiteral("NOM"),
        QStringLiteral("TITULO"),       QStringLiteral("MORADA"),         QStringLiteral("MORADA1"),
        QStringLiteral("LOCALIDADE"),   QStringLiteral("SUPUTIL"),        QStringLiteral("TELEFONE"),
        QStringLiteral("TELFAX"),       QStringLiteral("EMAIL"),          QStringLiteral("DATABERT"),
        QStringLiteral("LOJA"),         QStringLiteral("STKPRDDOCNRO"),   QStringLiteral("STKMTPDOCNRO"),
        QStringLiteral("GTSCLIDOCNRO"), QStringLiteral("GTSFORNDOCNRO"),  QStringLiteral("FCPREVIEW"),
        QStringLiteral("GRPREVIEW"),    QStringLiteral("GTPREVIEW"),      QStringLiteral("LOGGERAL"),
        QStringLiteral("CONSULTALOG"),  QStringLiteral("QUADROTOTAIS"),   QStringLiteral("SMTPSERVER"),
        QStringLiteral("EMAILSENDER"),  QStringLiteral("EMAILSUPERUTIL"), QStringLiteral("TIPOEMAIL"),
        QStringLiteral("UPGRADE_LICENSE")};
    return cols;
}

void setupUsersDataset(Dataset &users, Database &payroll)
{
    users.setDatabase(&payroll);
    users.setSql(QStringLiteral("SELECT U.*, CAST(NULL AS varchar(128)) AS NOVAPASS FROM UTILIZADORES U ORDER BY U.NRO"));
    users.setFieldType(kNovaPass, FieldType::String);
    QStringList sets, cols, params;
    for (const QString &c : userColumns()) {
        cols << c;
        if (c == QLatin1String("PASSWOR")) {
            sets << QStringLiteral("PASSWOR = COALESCE(:NOVAPASS, PASSWOR)");
            params << QStringLiteral(":NOVAPASS");
        } else {
            sets << QStringLiteral("%1 = :%1").arg(c);
            params << QLatin1Char(':') + c;
        }
    }
    users.setUpdateSql(UpdateKind::Modify, QStringLiteral("UPDATE UTILIZADORES SET %1 WHERE NRO = :OLD_NRO")
                                               .arg(sets.join(QStringLiteral(", "))));
    users.setUpdateSql(UpdateKind::Insert, QStringLiteral("INSERT INTO UTILIZADORES (%1) VALUES (%2)")
                                               .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    users.setUpdateSql(UpdateKind::Delete, QStringLiteral("DELETE FROM UTILIZADORES WHERE NRO = :OLD_NRO"));
}

bool isLastSupervisor(Database &payroll, const QString &nro)
{
    QSqlQuery q = payroll.query(QStringLiteral("SELECT SUM(CASE WHEN NRO = ? THEN 1 ELSE 0 END), "
                                               "SUM(CASE WHEN NRO <> ? THEN 1 ELSE 0 END) "
                                               "FROM UTILIZADORES WHERE SUPUTIL = 'S'"),
                                {nro, nro});
    return q.next() && q.value(0).toInt() > 0 && q.value(1).toInt() == 0;
}

DeleteResult deleteUser(Database &payroll, const QString &nro)
{
    Transaction t(payroll);
    // Two supervisors deleting each other at once must not leave none.
    payroll.exec(payroll.dialect().lockForWrite(QStringLiteral("UTILIZADORES")));
    if (isLastSupervisor(payroll, nro))
        return DeleteResult::LastSupervisor;
    payroll.exec(QStringLiteral("DELETE FROM APLICACAODET WHERE UTIL = ?"), {nro});
    payroll.exec(QStringLiteral("DELETE FROM UTILIZADORES WHERE NRO = ?"), {nro});
    t.commit();
    return DeleteResult::Deleted;
}

// ---------------------------------------------------------------------------------------
bool createSodTableIfMissing(Database &payroll)
{
    if (payroll.dialect().tableExists(payroll, QStringLiteral("SOD_APLICACAODET"), kGeneralAlias))
        return false;
    const TableDef *t = findFullTable(QStringLiteral("SOD_APLICACAODET"), DbKind::General);
    if (!t)
        throw Error(QStringLiteral("Falta a definição da tabela SOD_APLICACAODET."));
    payroll.exec(createTableSql(*t, payroll.dialect(), kGeneralAlias));
    return true;
}

void refreshSodAplicacaoDet(Database &payroll)
{
    // A program of the mirror matches a rights row by company, application, chapter and
    // program, whatever the user and the letter case. The mirror's rows of a program that
    // some rights row still names give way to the rows that may open it; a program no
    // rights row names any more keeps its rows.
    const auto same = [](const QString &a, const QString &b) {
        return QStringLiteral("%1.EMPNRO = %2.EMPNRO AND UPPER(%1.APLICACAO) = UPPER(%2.APLICACAO) AND "
                              "UPPER(%1.CAPITULO) = UPPER(%2.CAPITULO) AND UPPER(%1.PROGRAMA) = UPPER(%2.PROGRAMA)")
            .arg(a, b);
    };
    Transaction t(payroll);
    payroll.exec(payroll.dialect().lockForWrite(kSod));
    payroll.exec(QStringLiteral("DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM APLICACAODET D WHERE %2)")
                     .arg(kSod, same(QStringLiteral("D"), QStringLiteral("SOD_APLICACAODET"))));
    payroll.exec(QStringLiteral("INSERT INTO %1 (EMPNRO, UTIL, APLICACAO, CAPITULO, PROGRAMA) "
                                "SELECT D.EMPNRO, D.UTIL, D.APLICACAO, D.CAPITULO, D.PROGRAMA FROM APLICACAODET D "
                                "WHERE D.ACEDER = 'S' AND NOT EXISTS (SELECT 1 FROM %1 S WHERE %2)")
                     .arg(kSod, same(QStringLiteral("S"), QStringLiteral("D"))));
    t.commit();
}

void mirrorRights(Database &payroll)
{
    createSodTableIfMissing(payroll);
    refreshSodAplicacaoDet(payroll);
}

} // namespace zz::useradmin
