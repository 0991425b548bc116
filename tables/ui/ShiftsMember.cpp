// Tabela de Turnos (TSALF016): the company's shifts, their times and their seven days.
#include "data/UnitDtTabelas.h"
#include "tables/ui/Members.h"

namespace zz::tables {

using namespace zz::report;

namespace {

// The order is the row order of a shift's week: `created` below takes a new row's DIASEM from here
// by position, so moving a name changes which day a row stands for.
const QStringList &dayNames()
{
    static const QStringList names{QStringLiteral("SEG"), QStringLiteral("TER"), QStringLiteral("QUA"),
                                   QStringLiteral("QUI"), QStringLiteral("SEX"), QStringLiteral("SAB"),
                                   QStringLiteral("DOM")};
    return names;
}

// The twelve times of a day row, in the order they are written.
const char *const kDayTimes[] = {"P1_HORINI", "P1_HORFIM", "P1_INTINI", "P1_INTFIM", "P2_HORINI", "P2_HORFIM",
                                 "P2_INTINI", "P2_INTFIM", "P3_HORINI", "P3_HORFIM", "P3_INTINI", "P3_INTFIM"};

// Lays out the seven day rows of a shift in 13 columns: the DIASNUTEIS flag, then three periods of
// four times. The flag has to stay first, because `blank` tells it from the times by column number
// 0.
std::shared_ptr<const DetailLayout> shiftDays()
{
    auto layout = std::make_shared<DetailLayout>();
    layout->table = QStringLiteral("TURNOSDET");
    layout->header = QStringLiteral("TURNOSMAS");
    layout->headerName = QStringLiteral("O turno %1");
    layout->rows = 7;
    layout->rowNames = dayNames();
    layout->columns.push_back(
        {QStringLiteral("DIASNUTEIS"), QStringLiteral("UT"), CellKind::Flag, QStringLiteral("Edit_DiasNUteis")});
    static const char *const titles[] = {"Início", "Fim", "Int.Início", "Int.Fim"};
    static const char *const edits[] = {"HorIni", "HorFim", "IntIni", "IntFim"};
    // For p = 1 and i = 2 the index is 1 * 4 + 2 = 6: field P2_INTINI, title "2º Int.Início", edit
    // Edit_P2_IntIni. Both lists must keep the order of each group of four in kDayTimes.
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 4; ++i) {
            layout->columns.push_back({QString::fromLatin1(kDayTimes[p * 4 + i]),
                                       QStringLiteral("%1º %2").arg(p + 1).arg(QString::fromUtf8(titles[i])),
                                       CellKind::DayTime,
                                       QStringLiteral("Edit_P%1_%2").arg(p + 1).arg(QLatin1String(edits[i]))});
        }
    }
    // `detail` counts from 1, so 1 gives SEG and 7 gives DOM; a number outside that range gives an
    // empty name, as QStringList::value does not fail.
    layout->created = [](int detail) {
        return QVariantMap{{QStringLiteral("DIASEM"), dayNames().value(detail - 1)},
                           {QStringLiteral("DIASNUTEIS"), QStringLiteral("N")}};
    };
    layout->blank = [](int, int column) { return column == 0 ? QStringLiteral("N") : QStringLiteral("00:00"); };
    return layout;
}

// Parallel tables: the same index must mean the same period in kPeriods and kPeriodEdits, and the
// same kind in the three kKind lists, since field names, edit names and captions are put together
// by index.
const char *const kPeriods[] = {"DIA", "SEM", "MES", "ANO"};
const char *const kPeriodEdits[] = {"Dia", "Sem", "Mes", "Ano"};
const char *const kKinds[] = {"UTIL", "INT", "TOT"};
const char *const kKindEdits[] = {"Util", "Int", "Tot"};
const char *const kKindRows[] = {"Trabalho Útil : ", "Intervalos : ", "Tempo Total : "};

// Prints each shift as a band of its own fields, its day rows below and a footer with the shift's
// total times. The day rows are tied to their shift by CODIGO on both sides.
void shiftReportBody(Report &rep, double width, const RowSource &days)
{
    const Font title{QStringLiteral("Arial"), 9, true};
    const Font body{QStringLiteral("Arial"), 8};
    Band &titles = rep.band(BandType::ColumnHeader, 7);
    titles.label(QStringLiteral("Tur.Nº"), {0, 1, 15, 5}, title).aligned(Align::Right);
    titles.label(QStringLiteral("Designação"), {20, 1, 80, 5}, title);
    titles.label(QStringLiteral("Desc.Reduz"), {105, 1, 30, 5}, title);
    titles.line({0, 6.5}, {width, 6.5});

    Band &shift = rep.band(BandType::Detail, 17);
    shift.field(QStringLiteral("CODIGO"), {0, 1, 15, 4.5}, title).aligned(Align::Right);
    shift.field(QStringLiteral("DESIGNACAO"), {20, 1, 80, 4.5}, title);
    shift.field(QStringLiteral("DESCRED"), {105, 1, 30, 4.5}, title);
    shift.label(QStringLiteral("DIA"), {0, 7, 10, 4.5}, body);
    shift.label(QStringLiteral("D.N.Utl"), {10, 7, 14, 4.5}, body);
    for (int p = 0; p < 3; ++p) {
        // Periods start at 26, 78 and 130; each holds two halves 25 wide, the second 26 further
        // on.
        const double x = 26 + p * 52;
        shift.label(QStringLiteral("%1º Período").arg(p + 1), {x, 6, 50, 4.5}, body).aligned(Align::Center);
        shift.label(QStringLiteral("Horário"), {x, 11, 25, 4.5}, body).aligned(Align::Center);
        shift.label(QStringLiteral("Intervalo"), {x + 26, 11, 25, 4.5}, body).aligned(Align::Center);
    }

    SubDetail &lines = rep.addSubDetail(&days, 4.5, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
    lines.band().field(QStringLiteral("DIASEM"), {0, 0, 10, 4.2}, body);
    lines.band().field(QStringLiteral("DIASNUTEIS"), {10, 0, 14, 4.2}, body).aligned(Align::Center);
    // i / 4 is the period and i % 4 the time within it. For i = 6 the place is 26 + 52 + 26 = 104,
    // the left edge of the second period's "Intervalo" heading at 78 + 26.
    for (int i = 0; i < 12; ++i) {
        // Copied into the lambda, because the text is computed later, when the row is printed.
        const QString field = QString::fromLatin1(kDayTimes[i]);
        lines.band()
            .computed([field](const PrintContext &ctx) { return timeText(ctx.row.value(field)); },
                      {26 + (i / 4) * 52 + (i % 4) * 13.0, 0, 12, 4.2}, body)
            .aligned(Align::Center);
    }
    // After the days: the header's times.
    Band &times = lines.footer(22);
    static const char *const columns[] = {"DIA", "SEMANA", "MÊS", "ANO"};
    for (int c = 0; c < 4; ++c)
        times.label(QString::fromUtf8(columns[c]), {40 + c * 22.0, 1, 20, 4.5}, body).aligned(Align::Right);
    for (int k = 0; k < 3; ++k) {
        const double y = 6 + k * 5.0;
        times.label(QString::fromUtf8(kKindRows[k]), {0, y, 38, 4.5}, body);
        for (int c = 0; c < 4; ++c) {
            // k = 1 and c = 2 give TEMPOINTMES. The value is read from masterRow, as these totals
            // belong to the shift and not to a day row.
            const QString field = QStringLiteral("TEMPO%1%2").arg(QLatin1String(kKinds[k]), QLatin1String(kPeriods[c]));
            times
                .computed([field](const PrintContext &ctx) { return timeText(ctx.masterRow.value(field)); },
                          {40 + c * 22.0, y, 20, 4.5}, body)
                .aligned(Align::Right);
        }
    }
}

} // namespace

// Built on the first call and shared from then on, so references to it stay valid for the rest of
// the run.
const RefTableMember &turnosMember()
{
    static const RefTableMember m = [] {
        RefTableMember m;
        m.number = QStringLiteral("016");
        m.command = QStringLiteral("TAB016");
        m.caption = QStringLiteral("Tabela de Turnos");
        m.table = QStringLiteral("TURNOSMAS");
        m.dataset = &TDTTABELAS::TURNOSMAS;
        m.program = QStringLiteral("Turnos");
        m.maxCode = 32767; // a smallint column
        m.keyMessage = QStringLiteral("DIGITE DE [1] a [99999]");
        m.existsMessage = QStringLiteral("TURNO JÁ FOI ABERTO ... <ENTER>");
        // Makes checkRow pass over the designation, so a shift can be written without one.
        m.designationRequired = false;
        m.opening = OpeningRow::First;
        m.firstRowAfterWrite = true;
        m.copyRowButtons = true;
        m.keyLabel = QStringLiteral("Turno Nº : ");
        m.keyTitle = QStringLiteral("Turno Nº");
        m.reportHeading = QStringLiteral("Tabela de Turnos");
        m.detailReportBody = shiftReportBody;
        m.detail = shiftDays();

        ExtraColumn red;
        red.field = QStringLiteral("DESCRED");
        red.editName = QStringLiteral("Edit_DescRed");
        red.label = QStringLiteral("Des.Reduzida : ");
        red.maxLength = 4;
        red.gridTitle = QStringLiteral("D.Red.");
        m.extras.push_back(red);

        m.blockColumns = {QStringLiteral("Dia"), QStringLiteral("Semana"), QStringLiteral("Mês"),
                          QStringLiteral("Ano")};
        // Adds twelve time fields, one block row after another. k = 2 and c = 3 give TEMPOTOTANO
        // with Edit_TempoTotAno, in the row "Tempo Total : " and in column 3, counted from 0 in
        // blockColumns.
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 4; ++c) {
                ExtraColumn t;
                t.field = QStringLiteral("TEMPO%1%2").arg(QLatin1String(kKinds[k]), QLatin1String(kPeriods[c]));
                t.editName =
                    QStringLiteral("Edit_Tempo%1%2").arg(QLatin1String(kKindEdits[k]), QLatin1String(kPeriodEdits[c]));
                t.time = true;
                t.duration = c > 0; // a week, a month and a year pass 24 hours
                t.hint = t.duration ? QStringLiteral("horas:minutos (por exemplo 40:00)") : QStringLiteral("hh:mm");
                t.blockRow = QString::fromUtf8(kKindRows[k]);
                t.blockColumn = c;
                m.extras.push_back(t);
            }
        }
        return m;
    }();
    return m;
}

} // namespace zz::tables
