// The supervisor's side of the change log on values: its messages, the period the window
// opens on, and what marking an entry seen came to.
#pragma once

#include <QDate>
#include <QString>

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

enum class MarkResult { Marked, AlreadySeen, EmployeeMissing };

} // namespace zz::employees
