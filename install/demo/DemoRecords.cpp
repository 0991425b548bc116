// The employees' records beside the pay: the bank of hours, a disciplinary process, training
// actions, the salary history, and one change of a fixed transaction waiting for approval
// in the change log.
#include "install/demo/DemoSupport.h"

#include "data/Database.h"
#include "employees/jobs/FixedTransactions.h"
#include "employees/jobs/HoursBank.h"
#include "employees/store/ChangeLogStore.h"
#include "employees/store/DisciplinaryDocsStore.h"
#include "employees/store/HistoryStore.h"

namespace zz::demo {

void writeRecords(DemoContext &c)
{
    Database &db = c.company;
    const QDate first(c.today.year(), c.openMonth(), 1);

    // The bank of hours: hours given and taken back in the open month.
    struct Hours
    {
        int estabel, codigo, day;
        const char *tipo;
        double hours;
    };
    for (const Hours &h :
         {Hours{1, 1, 2, "C", 4}, Hours{1, 1, 3, "C", 2}, Hours{1, 1, 3, "D", 1.5}, Hours{1, 2, 2, "D", 3},
          Hours{1, 2, 4, "C", 1}, Hours{2, 101, 5, "C", 6}, Hours{2, 101, 6, "D", 2}}) {
        const bool debit = QLatin1String(h.tipo) == QLatin1String("D");
        employees::insertHoursMovement(db, {h.estabel, h.codigo, first.addDays(h.day - 1), debit ? 70 : 71},
                                       debit ? QStringLiteral("Débito Banco de Horas")
                                             : QStringLiteral("Crédito Banco de Horas"),
                                       QString::fromLatin1(h.tipo), h.hours);
    }

    // A disciplinary process of Duarte's, opened and answered.
    const QDate opened = c.openMonth() > 1 ? first.addMonths(-1) : first;
    employees::saveEntry(db, {1, 4, QStringLiteral("PD-%1/01").arg(c.year()), 1, opened},
                         QStringLiteral("<p>Faltas injustificadas repetidas; nota de culpa entregue.</p>"),
                         employees::EntryWrite::New);
    employees::saveEntry(db, {1, 4, QStringLiteral("PD-%1/01").arg(c.year()), 2, opened.addDays(10)},
                         QStringLiteral("<p>Resposta do trabalhador recebida dentro do prazo.</p>"),
                         employees::EntryWrite::New);

    // Training actions.
    int sequence = 0;
    for (const auto &[estabel, codigo, nome, horas] :
         {std::tuple{1, 1, "Segurança no Trabalho", 16}, std::tuple{1, 3, "Contabilidade Analítica", 30},
          std::tuple{2, 101, "Segurança de Máquinas", 24}}) {
        employees::TrainingAction a;
        a.estabel = estabel;
        a.codigo = codigo;
        a.sequencial = employees::nextTrainingSequence(db, estabel, codigo);
        a.nome = QString::fromUtf8(nome);
        a.tempo = horas;
        a.entidade = QStringLiteral("Centro de Formação");
        a.mes = 3 + sequence++;
        a.ano = c.year();
        a.classif = 85;
        a.observ = QStringLiteral("Aproveitamento");
        employees::saveTrainingAction(db, a, true);
    }

    // The salary history of the year, from the last month paid.
    if (c.openMonth() > 1)
        employees::rebuildHistory(db, c.today.year(), c.openMonth() - 1);

    // Last: Bruno's base salary raised by a user who may not approve it, so the change waits
    // in the log and the automatic movements wait for its approval.
    employees::ChangeAuthor author;
    author.empNro = kDemoCompany;
    author.util = c.options.demoUser;
    author.logged = true;
    author.mayApprove = false;
    employees::FixedTransaction raise;
    raise.estabel = 1;
    raise.codigo = 2;
    raise.trsnro = 1;
    raise.valor = 1300.0;
    raise.datIni = QDate(c.today.year(), 1, 1);
    raise.datFim = QDate(c.today.year() + 4, 12, 31);
    employees::saveFixedTransaction(db, raise, false, author);
}

} // namespace zz::demo
