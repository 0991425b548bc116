// The supervisor's side of the change log: the entries of a period, marking one seen (and
// approving its employee once none of his entries is left unseen) and deleting seen ones.
// Everything runs on the company connection, so marking and approving commit together.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

inline const QString kMsgLogDataInvalida = QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ....");
inline const QString kMsgLogLimiteDatas = QStringLiteral("Limite de datas inválido !!!");
inline const QString kMsgLogMarcarPrimeiro = QStringLiteral("em 1º lugar dê este registo como Visto !!!");
inline const QString kMsgLogEliminarUm = QStringLiteral("Eliminação do Registo Seleccionado !!! Confirma ?");
inline const QString kMsgLogEliminarTodos =
    QStringLiteral("Eliminação de todos os Registos da Tabela de (Log) Para Funcionários !!! Confirma ?");
inline const QString kMsgLogFuncInexistente = QStringLiteral("Erro em actualização de ficha de funcionário -> ");

struct LogPeriod
{
    QDate start;
    QDate end; // inclusive: the whole day counts
};

// The working month of a date: its 1st to its last day.
LogPeriod defaultLogPeriod(const QDate &workingDate);

// The list of the window (historico: the entries already seen too), with the parameters
// :WEmpNro, :WInicio and :WDepois (the day after the period's end); ordered by DATAHORA, UTIL.
QString logListSql(bool historico);

enum class MarkResult { Marked, AlreadySeen, EmployeeMissing };

// Marks the entry (company, its author, DETAIL) seen by `viewer` and, when its employee
// exists and has no unseen entry left, sets his APROVADO to "S"; one transaction. An entry
// already seen is left as it is. EmployeeMissing: the entry is marked, nobody approved.
// A database failure throws with nothing written.
MarkResult markLogEntrySeen(Database &company, int empNro, const QString &viewer, const QString &entryUtil, int detail,
                            const QDateTime &now = QDateTime::currentDateTime());

// Deletes every entry of the company that `viewer` marked seen, of any period. Returns how many.
int deleteSeenLogEntries(Database &company, int empNro, const QString &viewer);

} // namespace zz::employees
