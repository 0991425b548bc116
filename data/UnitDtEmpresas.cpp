/*
 * Declares four datasets on the payroll connection and LOGGERAL on the general one, opens the
 * payroll four and records the session in PARAMTMP. The order matters: WriteParam looks its row up
 * in PARAMTMP, so that dataset must be declared and opened first. The session is held by reference
 * and must outlive the object.
 */
#include "data/UnitDtEmpresas.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"

namespace zz {

TDTEMPRESAS::TDTEMPRESAS(const Session &session, TDTDATABASE &dbs, Database &general) : m_session(session)
{
    Database *pay = dbs.SALARIOS.get();
    declareDataset(PARAMTMP, pay, QStringLiteral("PARAMTMP"),
                   QStringLiteral("SELECT * FROM PARAMTMP ORDER BY UTIL, APLICACAO"),
                   {QStringLiteral("UTIL"), QStringLiteral("APLICACAO")}, true);
    declareDataset(APLICACAOCAP, pay, QStringLiteral("APLICACAOCAP"),
                   QStringLiteral("SELECT * FROM APLICACAOCAP ORDER BY APLICACAO, CAPITULO"));
    declareDataset(APLICACAOMST, pay, QStringLiteral("APLICACAOMST"),
                   QStringLiteral("SELECT * FROM APLICACAOMST ORDER BY APLICACAO, CAPITULO, PROGRAMA"));
    declareDataset(APLICACAODET, pay, QStringLiteral("APLICACAODET"),
                   QStringLiteral("SELECT * FROM APLICACAODET ORDER BY APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL"));
    declareDataset(
        LOGGERAL, &general, QStringLiteral("LOGGERAL"),
        QStringLiteral("SELECT * FROM LOGGERAL WHERE EMPNRO = :WEmpNro AND UTIL = :WUtil ORDER BY UTIL, DETAIL"),
        {QStringLiteral("EMPNRO"), QStringLiteral("UTIL"), QStringLiteral("APLICACAO"), QStringLiteral("PROGRAMA"),
         QStringLiteral("DETAIL"), QStringLiteral("DATAHORA")});

    // LOGGERAL is not in this list, so the constructor leaves it closed.
    for (Dataset *ds : {&PARAMTMP, &APLICACAOCAP, &APLICACAOMST, &APLICACAODET})
        ds->openIfTableExists();
    PARAMTMP.setUpdateRecordsToShow(RecordType::Modified | RecordType::Inserted | RecordType::Unmodified);
    WriteParam();
}

TDTEMPRESAS::~TDTEMPRESAS()
{
    PARAMTMP.close();
    APLICACAOCAP.close();
    APLICACAOMST.close();
    APLICACAODET.close();
}

void TDTEMPRESAS::WriteParam()
{
    const Session &s = m_session;
    // The pair is the key declared for PARAMTMP, so another start by the same user rewrites the
    // row instead of adding one. Only an insert sets the key columns, as a located row already
    // holds them.
    if (PARAMTMP.locate(QStringLiteral("UTIL;APLICACAO"), {s.UtilActual, s.AplicacaoActual})) {
        PARAMTMP.edit();
    } else {
        PARAMTMP.insert();
        PARAMTMP.setValue(QStringLiteral("UTIL"), s.UtilActual);
        PARAMTMP.setValue(QStringLiteral("APLICACAO"), s.AplicacaoActual);
    }
    const QDate day = s.DataProc.date();
    // A time of day alone is kept on day zero of the date-time scale, 30/12/1899.
    const QTime now = QTime::currentTime();
    PARAMTMP.setValue(QStringLiteral("EMPNRO"), s.EmpNroActual);
    PARAMTMP.setValue(QStringLiteral("EMPNOM"), s.EmpNomActual);
    PARAMTMP.setValue(QStringLiteral("DATA"), s.DataProc);
    // Rebuilding the time drops the milliseconds: 14:05:09.730 is stored as 14:05:09.
    PARAMTMP.setValue(QStringLiteral("HORA"),
                      QDateTime(QDate(1899, 12, 30), QTime(now.hour(), now.minute(), now.second())));
    PARAMTMP.setValue(QStringLiteral("ANO"), s.AnoTrabalho);
    // Month and day come from DataProc, while ANO above is the working year and may differ from
    // it. 5 March 2024 gives "3" and "5", without padding; an invalid date gives null in both.
    PARAMTMP.setValue(QStringLiteral("MES"), day.isValid() ? QVariant(QString::number(day.month())) : QVariant());
    PARAMTMP.setValue(QStringLiteral("DIA"), day.isValid() ? QVariant(QString::number(day.day())) : QVariant());
    PARAMTMP.post();
    PARAMTMP.applyUpdates();
}

} // namespace zz
