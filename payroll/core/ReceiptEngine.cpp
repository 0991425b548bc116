/*
 * Turns employees' movements into receipts in memory, phase by phase. createReceipts opens
 * receipts and lines and builds the movement index, computeValues uses that index to give the
 * lines their amounts, computeDeductions takes tax, social security, surtax and union dues from
 * those amounts, and computeTotals sums up and decides whether a receipt closes. The order is
 * fixed, because a phase reads what the one before left in the lines. A problem added to a receipt
 * keeps it open, whereas messages, warnings and unfinished movements only go to the report.
 */
#include "payroll/core/ReceiptEngine.h"

#include "payroll/core/LineValues.h"
#include "platform/Error.h"

#include <algorithm>
#include <tuple>

namespace zz::payroll {

namespace {
const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");

bool isOneOf(const QString &v, std::initializer_list<const char *> list)
{
    for (const char *s : list)
        if (v == QLatin1String(s))
            return true;
    return false;
}
} // namespace

const Transaction *ReferenceData::transaction(int codigo) const
{
    const auto it = transactions.find(codigo);
    return it == transactions.end() ? nullptr : &it->second;
}

const Employee *ReferenceData::employee(int estabel, int codigo) const
{
    const auto it = employees.find({estabel, codigo});
    return it == employees.end() ? nullptr : &it->second;
}

namespace {
// Whether `a` and `b` hold the same in every column of `columns`.
template <typename Columns>
bool sameIn(const Columns &columns, const Movement &a, const Movement &b)
{
    // The columns are a tuple of descriptors holding member pointers. The fold stops at the first
    // difference and gives true for an empty tuple.
    return std::apply([&](const auto &...c) { return ((a.*(c.member) == b.*(c.member)) && ...); }, columns);
}
} // namespace

// One differing column is enough here. figuresAsRead goes through another list of columns and asks
// the opposite, that none differs.
bool Movement::takenSince(const Movement &now) const { return !sameIn(kMovementTakenColumns, *this, now); }

bool Movement::figuresAsRead(const Movement &now) const { return sameIn(kMovementFigureColumns, *this, now); }

// The pointer goes into the vector of lines, so an insertion such as the one in createReceipts can
// invalidate it.
ReceiptLine *Receipt::line(int trsnro)
{
    for (ReceiptLine &l : lines)
        if (l.trsnro == trsnro)
            return &l;
    return nullptr;
}

void Receipt::addProblem(const QString &why)
{
    // Several phases can meet the same fault in a receipt, and the reason is still listed once.
    // sumTotals closes a receipt only while this list is empty.
    if (!problems.contains(why))
        problems << why;
}

QString missingSalaryMessage(const QString &tipoFunc)
{
    if (tipoFunc == QLatin1String("E"))
        return QStringLiteral("O Vencimento base de Funcionários não foi encontrado, ver parâmetros Gerais");
    if (tipoFunc == QLatin1String("T"))
        return QStringLiteral("O Vencimento base para Bolsa de Estágio não foi encontrado, ver parâmetros Gerais");
    if (tipoFunc == QLatin1String("N"))
        return QStringLiteral(
            "O Vencimento base de Funcionários não Residentes não foi encontrado, ver parâmetros Gerais");
    if (tipoFunc == QLatin1String("L"))
        return QStringLiteral("O Vencimento base de Liberal não foi encontrado, ver parâmetros Gerais");
    // Another type has no text, which readSalary takes as nothing to show.
    return QString();
}

ReceiptEngine::ReceiptEngine(const ReferenceData &ref, const RunSettings &settings, const RunObserver &observer,
                             RunReport &report)
    : m_ref(ref)
    , m_settings(settings)
    , m_observer(observer)
    , m_report(report)
{
}

void ReceiptEngine::message(const QString &text, Receipt *r)
{
    // Without a receipt there is nothing to key on, so the text is reported at each call.
    if (r) {
        // The same message once per receipt and pass is enough.
        if (!m_shownOnce.insert({r, text}).second)
            return;
    }
    m_report.messages << text;
    if (m_observer.message)
        m_observer.message(text);
}

void ReceiptEngine::unfinished(int estabel, int codigo, int recnro, const QString &reason)
{
    m_report.unfinished.push_back(Unfinished{estabel, codigo, recnro, reason});
}

void ReceiptEngine::warning(const Receipt &r, const QString &text)
{
    // Unlike addProblem, this leaves the receipt free to close.
    m_report.warnings.push_back(Unfinished{r.estnro, r.funcnro, r.recnro, text});
}

void ReceiptEngine::phase(RunPhase p, int total)
{
    if (m_observer.phaseStarted)
        m_observer.phaseStarted(p, total);
}

void ReceiptEngine::step(int done)
{
    if (m_observer.progress)
        m_observer.progress(done);
}

// An empty result means an unknown type or no fixed value under its transaction, which keeps a
// missing salary apart from one stored as 0.
std::optional<Amount> ReceiptEngine::baseSalary(const QString &tipoFunc, int estabel, int codigo) const
{
    const YearParameters &p = m_ref.parameters;
    int trs = 0;
    if (tipoFunc == QLatin1String("E"))
        trs = p.vencBase;
    else if (tipoFunc == QLatin1String("T"))
        trs = p.estagio;
    else if (tipoFunc == QLatin1String("N"))
        trs = p.vencEstrg;
    else if (tipoFunc == QLatin1String("L"))
        trs = p.vencBaseLib;
    else
        return std::nullopt;
    const auto it = m_ref.fixedValues.find({estabel, codigo, trs});
    if (it == m_ref.fixedValues.end())
        return std::nullopt;
    return it->second;
}

// A missing salary counts as 0 and the calculation goes on. It adds no problem, so by itself it
// does not hold the receipt open.
Amount ReceiptEngine::readSalary(Receipt &r, const QString &tipoFunc, bool showMessage)
{
    const std::optional<Amount> s = baseSalary(tipoFunc, r.estnro, r.funcnro);
    if (s)
        return *s;
    const QString text = missingSalaryMessage(tipoFunc);
    if (showMessage && !text.isEmpty()) {
        if (m_observer.status)
            m_observer.status(QStringLiteral("Funcionário : %1").arg(r.funcnro));
        message(text, &r);
    }
    return 0;
}

namespace {
// Ties references instead of copying. Establishment, employee, transaction is the order of the
// index, and it keeps an employee's movements side by side, which the range search by
// EmployeeOrder needs.
auto movementKey(const Movement &m) { return std::tie(m.estabel, m.codigo, m.trsnro); }

// The movements of one employee within the sorted index.
struct EmployeeOrder
{
    // Both argument orders are needed, because equal_range compares an element with the key and
    // the key with an element.
    bool operator()(const Movement *m, const EmployeeKey &k) const { return EmployeeKey{m->estabel, m->codigo} < k; }
    bool operator()(const EmployeeKey &k, const Movement *m) const { return k < EmployeeKey{m->estabel, m->codigo}; }
};
} // namespace

Movement *ReceiptEngine::movementOf(const Receipt &r, int trsnro)
{
    const auto key = std::make_tuple(r.estnro, r.funcnro, trsnro);
    const auto it =
        std::lower_bound(m_movementIndex.begin(), m_movementIndex.end(), key,
                         [](const Movement *m, const std::tuple<int, int, int> &k) { return movementKey(*m) < k; });
    // The search stops at the first key not below the one wanted, so equality must be tested:
    // looking for transaction 7 among 5 and 9 stops at 9 and gives null.
    return it != m_movementIndex.end() && movementKey(**it) == key ? *it : nullptr;
}

namespace {
// A movement is offered by createReceipts and again by the value passes, and is listed once.
void own(Receipt &r, Movement &m)
{
    if (std::find(r.movements.begin(), r.movements.end(), &m) == r.movements.end())
        r.movements.push_back(&m);
}
} // namespace

// ---------------------------------------------------------------- phase 1

void ReceiptEngine::createReceipts()
{
    // One sorted index, not a node per movement: the look-ups of phase 2 binary-search it.
    m_movementIndex.clear();
    // The index holds addresses of the elements of m_movements, so that container must not grow or
    // shrink while the index is in use.
    m_movementIndex.reserve(m_movements.size());
    for (Movement &m : m_movements)
        m_movementIndex.push_back(&m);
    // Stable, so that movements with equal keys stay in the order given; the choice of the last
    // one below rests on it.
    std::stable_sort(m_movementIndex.begin(), m_movementIndex.end(),
                     [](const Movement *a, const Movement *b) { return movementKey(*a) < movementKey(*b); });
    // A key given twice keeps its last movement, as a map filled in order would.
    const auto kept =
        std::unique(m_movementIndex.rbegin(), m_movementIndex.rend(),
                    [](const Movement *a, const Movement *b) { return movementKey(*a) == movementKey(*b); });
    // unique ran from the back, so the kept entries stand at the end and the leftovers at the
    // front. With A1, A2 and B, where A1 and A2 share a key, kept.base() points at A2 and A1 is
    // erased.
    m_movementIndex.erase(m_movementIndex.begin(), kept.base());

    // Receipts already present are entered first, so that a movement joins its employee's receipt
    // instead of opening another.
    std::map<EmployeeKey, Receipt *> byEmployee;
    for (Receipt &r : m_receipts)
        byEmployee[{r.estnro, r.funcnro}] = &r;

    phase(RunPhase::Creation, static_cast<int>(m_movements.size()));
    std::set<EmployeeKey> missingEmployees;
    int done = 0;
    for (Movement &m : m_movements) {
        // Counted before the skips below, so the progress reaches the announced total.
        step(++done);
        if (m.isProcessed())
            continue;
        const Employee *e = m_ref.employee(m.estabel, m.codigo);
        if (!e) {
            // The message is shown once per employee, while the report lists each of the movements
            // left undone.
            if (missingEmployees.insert({m.estabel, m.codigo}).second) {
                message(QStringLiteral("Funcionario Inexistente ... : %1").arg(m.codigo));
            }
            unfinished(m.estabel, m.codigo, 0,
                       QStringLiteral("Funcionário inexistente: o movimento da transacção %1 ficou por processar")
                           .arg(m.trsnro));
            continue;
        }
        // An employee without a receipt gets a null entry here, which the creation below fills in.
        Receipt *r = byEmployee[{m.estabel, m.codigo}];
        if (r && r->wasClosed) {
            // A closed receipt is final: the movement waits for the receipt's annulment, which
            // the clerk finds in the automatic movements' window, not in this one.
            unfinished(m.estabel, m.codigo, r->recnro,
                       QStringLiteral("Movimento da transacção %1 lançado depois de o recibo fechar: anule o recibo "
                                      "(\"D - Processamento\" > \"B - Process. Movimentos Automáticos\", \"Anular\") "
                                      "para o processar")
                           .arg(m.trsnro));
            continue;
        }
        // The first movement that gets this far sets the receipt's date and type; month and year
        // come from the run's settings, bank and form of payment from the employee.
        if (!r) {
            Receipt n;
            n.data = m.dataProc;
            n.estnro = m.estabel;
            n.funcnro = m.codigo;
            n.mes = m_settings.date.month();
            n.ano = m_settings.workingYear;
            n.tipoFunc = m.tipoFunc;
            n.diasUteis = m_settings.workingDays;
            n.banco = e->banco;
            n.formaPag = e->formaPag;
            n.isNew = true;
            // Room for the employee's lines: a line is large, so no more than it needs.
            const auto mine = std::equal_range(m_movementIndex.begin(), m_movementIndex.end(),
                                               std::make_pair(m.estabel, m.codigo), EmployeeOrder{});
            n.lines.reserve(static_cast<std::size_t>(mine.second - mine.first));
            n.movements.reserve(static_cast<std::size_t>(mine.second - mine.first));
            // byEmployee keeps this address while more receipts are appended, so m_receipts must
            // be a container whose push_back leaves its elements in place.
            m_receipts.push_back(std::move(n));
            r = &m_receipts.back();
            byEmployee[{m.estabel, m.codigo}] = r;
            ++m_report.receiptsCreated;
        }
        // The line (WriteReciboDet): once per transaction, only for a known transaction.
        if (!r->line(m.trsnro)) {
            // The line copies its flags from the movement, but its calculation code, family and
            // designation from the transaction.
            if (const Transaction *t = m_ref.transaction(m.trsnro)) {
                ReceiptLine l;
                l.trsnro = m.trsnro;
                l.tipo = m.tipo;
                l.caixa = m.caixa;
                l.irs = m.irs;
                l.sindicato = m.sindicato;
                l.seguro = m.seguro;
                l.descred = t->descred;
                l.designacao = t->designacao;
                l.calculo = t->calculo;
                l.family = t->family;
                if (m.horas > 0) {
                    l.qtd = m.horas;
                    l.unidade = QStringLiteral("Hrs");
                }
                // Tested after the hours so that days win: 8 hours and 1 day give a quantity of 1
                // in "Dias".
                if (m.dias > 0) {
                    l.qtd = m.dias;
                    l.unidade = QStringLiteral("Dias");
                }
                l.mapcxaDias = m.mapcxaDias;
                l.mapcxaObserv = m.mapcxaObserv;
                l.irsExtra = m.irsExtra;
                l.valequip = roundCents(m.valequip); // as the line stores it
                l.ano = m.ano;
                l.isNew = true;
                // Inserting at the lower bound keeps the lines in transaction order, provided that
                // the lines already there are in it. valuesPass works through them in that order.
                const auto at = std::lower_bound(r->lines.begin(), r->lines.end(), l.trsnro,
                                                 [](const ReceiptLine &a, int t) { return a.trsnro < t; });
                r->lines.insert(at, std::move(l));
            } else {
                r->addProblem(QStringLiteral("Transacção %1 inexistente").arg(m.trsnro));
            }
        }
        // Reached too when the line was already there or the transaction is unknown; in the latter
        // case the problem just added keeps the receipt open.
        m.stamped = true;
        own(*r, m);
    }
    if (m_observer.phaseEnded)
        m_observer.phaseEnded();
}

std::vector<Receipt *> ReceiptEngine::openReceipts()
{
    std::vector<Receipt *> open;
    for (Receipt &r : m_receipts)
        if (!r.wasClosed)
            open.push_back(&r);
    // Gives the phases one working order: by date, then establishment, then employee.
    std::sort(open.begin(), open.end(), [](const Receipt *a, const Receipt *b) {
        return std::tie(a->data, a->estnro, a->funcnro) < std::tie(b->data, b->estnro, b->funcnro);
    });
    return open;
}

// ---------------------------------------------------------------- phase 2

bool ReceiptEngine::valuesPass(Receipt &r, bool second)
{
    // One pass over the lines in their order. The first computes all codes but the late ones and
    // returns whether it met any; the second computes just those, when the other lines have their
    // amounts.
    const Amount S = readSalary(r, r.tipoFunc, true);
    const Employee *e = m_ref.employee(r.estnro, r.funcnro);
    bool wantsSecond = false;
    for (ReceiptLine &l : r.lines) {
        Movement *m = movementOf(r, l.trsnro);
        if (!m) {
            // The rest of the receipt keeps the amounts it has; the receipt still closes.
            if (!second)
                warning(r, QStringLiteral("Falta o movimento da linha da transacção %1: a linha e as seguintes "
                                          "ficaram com os valores que tinham")
                               .arg(l.trsnro));
            break;
        }
        if (!second && !e) {
            message(QStringLiteral("RecMovimproc, Funcionário Inexistente : %1").arg(r.funcnro), &r);
            r.addProblem(QStringLiteral("Funcionário inexistente"));
            break;
        }
        // Late codes wait because their value may draw on other lines, such as the absences summed
        // below.
        const bool late = isSecondPassCode(l.calculo);
        if (second && !late)
            continue;
        LineValue lv;
        if (!second && late) {
            wantsSecond = true; // V stays 0 until the second pass
        } else {
            // Summed again for each line from the deductions as they stand at that moment.
            // Deductions of 30 in an FI line and 20 in an FJ line give 50. A first-pass line does
            // not yet see the new amount of an absence line after it.
            Amount absences = 0;
            for (const ReceiptLine &o : r.lines)
                if (o.family == QLatin1String("FI") || o.family == QLatin1String("FJ"))
                    absences += o.desconto;
            // The second pass does not stop at a missing employee, so the weekly hours fall back
            // to 0.
            LineContext c{S, e ? e->weeklyHours : 0.0, m_settings.workingDays, absences};
            const MovementFigures f{m->horas, m->dias, m->valor, m->perc, m->qtd};
            lv = lineValue(l.calculo, f, c);
            // Passed without the receipt, so each refused line is reported.
            if (lv.salaryRefused)
                message(salaryRefusedMessage(r.funcnro, S));
        }
        const Amount V = lv.value;
        // A late line gets 0 here on the first pass, which clears the amounts of an earlier run
        // before the second pass fills them in.
        l.valorBruto = V;
        l.abono = l.isEarning() ? V : 0;
        l.desconto = l.isDeduction() ? V : 0;
        // The line's equated value as stored (two decimals).
        const Amount equated = roundCents(m->valequip);
        // An equated value of 0 counts as not given, and the line's own signed value takes its
        // place.
        l.valequip = equated != 0 ? equated : l.signedBy(V);
        l.valuesChanged = true;
        // Results are put beside the figures as read, not over them, so valor and dias still hold
        // what the calculation started from.
        if (lv.valorBack)
            m->newValor = lv.valorBack;
        if (lv.diasBack) {
            m->newDias = lv.diasBack;
            // Code 4 also shows the computed days as the line's quantity.
            if (l.calculo == 4) {
                l.qtd = *lv.diasBack;
                l.unidade = QStringLiteral("Dias");
            }
        }
        // Set on the first pass for late lines as well, so the second has nothing to mark. Lines
        // after a break stay unmarked.
        if (!second) {
            m->processedNow = true;
        }
        own(r, *m);
    }
    return wantsSecond;
}

void ReceiptEngine::computeValues()
{
    // The second pass runs over all open receipts as soon as one asks for it; a receipt without
    // late lines goes through it unchanged.
    const std::vector<Receipt *> open = openReceipts();
    phase(RunPhase::Values, static_cast<int>(open.size()));
    bool second = false;
    int done = 0;
    for (Receipt *r : open) {
        // Lets runPhasesInMemory name the employee when an Error breaks the phase.
        m_current = r;
        if (valuesPass(*r, false))
            second = true;
        step(++done);
    }
    if (second) {
        // The pass asks for each receipt's salary again, as a pass of its own.
        m_shownOnce.clear();
        // Progress starts over against the same total.
        done = 0;
        for (Receipt *r : open) {
            m_current = r;
            valuesPass(*r, true);
            step(++done);
        }
    }
    // Emptied once more so that the deductions can show a missing salary again.
    m_shownOnce.clear();
    if (m_observer.phaseEnded)
        m_observer.phaseEnded();
}

// ---------------------------------------------------------------- phase 3: IRS

namespace {
// SF, SN and EX lines are kept out of the regular base because each of these families has a
// withholding of its own.
bool isRegularFamily(const QString &family) { return !isOneOf(family, {"SF", "EX", "SN"}); }
} // namespace

// The two bases differ in use: bracketBase selects the rate and base is what it is applied to. A
// subsidy of 500 beside a salary of 1000 is taxed on 500 at the rate for 1000. An empty result
// means no table or no bracket; it is reported, and the callers then withhold nothing.
std::optional<Amount> ReceiptEngine::findTabelaIrs(const Employee &e, Amount base, Amount bracketBase, IrsState &st)
{
    const int table = irsTableNumber(e.estadoCivil, e.deficiente, e.titulares);
    const auto t = m_ref.irsTables.find(table);
    if (t == m_ref.irsTables.end()) {
        message(QStringLiteral("Tabela de IRS Inválida : %1 %2").arg(table).arg(e.codigo));
        return std::nullopt;
    }
    const IrsBracket *b = findBracket(t->second, bracketBase);
    if (!b) {
        message(QStringLiteral("Limite de Valores de IRS Inválidos : %1 %2")
                    .arg(plainNumber(toDouble(bracketBase)))
                    .arg(e.codigo));
        return std::nullopt;
    }
    st.rate = bracketRate(*b, e.dependentes);
    // A fixed rate replaces the bracket's, but table and bracket must have been found first.
    if (e.fixedIrsRate != 0)
        st.rate = e.fixedIrsRate;
    // The returns above leave the adjustment pending for the next withholding.
    const Amount adjustment = st.adjustment;
    st.adjustment = 0; // the adjustment is used once
    return withholdingAmount(base, st.rate, adjustment);
}

bool ReceiptEngine::calculaIrs(Receipt &r, const Employee &e, IrsState &st)
{
    // Base.
    Amount B = 0;
    st.adjustment = 0;
    for (const ReceiptLine &l : r.lines) {
        const Transaction *t = lineTransaction(r, l);
        if (!t)
            return false;
        if (t->calculo == 24) {
            // A line of code 24 is not income: its amount becomes the adjustment and stays out of
            // the base. A later such line replaces an earlier one.
            st.adjustment = l.abono;
            continue;
        }
        if (isRegularFamily(t->family) && l.irs == kS)
            B += l.signedBy(ruleT(l.value(), t->irsExempt, l.qtd).subject);
    }
    // Amount.
    st.rate = 0;
    // A fixed rate needs no table, and this path does not use up the adjustment.
    if (e.fixedIrsRate > 0) {
        st.rate = e.fixedIrsRate;
        r.irs += withholdingAmount(B, st.rate);
    } else if (B > 0) {
        if (const std::optional<Amount> I = findTabelaIrs(e, B, B, st))
            r.irs += *I;
    }
    // Sharing over the regular lines.
    for (ReceiptLine &l : r.lines) {
        // A second loop is needed because the rate is known only when the whole base is. If no
        // bracket was found, the rate is still 0 and a line keeps its full subject part as net.
        const Transaction *t = lineTransaction(r, l);
        if (!t)
            return false;
        if (!isRegularFamily(t->family))
            continue;
        if (l.irs == kN) {
            if (t->retensao != kS)
                l.valNSujeito = roundCents(l.value());
        } else if (l.irs == kS) {
            const Exemption x = ruleT(l.value(), t->irsExempt, l.qtd);
            if (st.rate != 0 && x.subject > 0) {
                // Three decimals are kept here: 123.45 at 11.5% is 14.19675, so the share is
                // 14.197 and 109.253 remains for calculaCaixa to reduce.
                const Amount share =
                    roundTo(fromUnits(static_cast<long double>(st.rate) * units(x.subject) / 100.0L), 3);
                l.valorLiquido = x.subject - share;
            } else {
                l.valorLiquido = x.subject > 0 ? x.subject : 0;
            }
            // Held as stored: the surtax reads it back at two decimals.
            l.valNSujeito = roundCents(x.exempt);
        }
    }
    return true;
}

Amount ReceiptEngine::subsidySalary(Receipt &r)
{
    // Any type but E, T and N reads the salary as L does, so an unknown type still finds a
    // transaction to look under.
    const QString type = isOneOf(r.tipoFunc, {"E", "T", "N"}) ? r.tipoFunc : QStringLiteral("L");
    return readSalary(r, type, true);
}

// Taxes one subsidy family apart from the regular lines, at the rate the base salary falls under.
// Without a qualifying line or a salary K stays 0 and nothing is withheld. False means an unknown
// transaction.
bool ReceiptEngine::calculaIrsSubsidy(Receipt &r, const Employee &e, IrsState &st, const QString &family)
{
    Amount B = 0, K = 0;
    for (const ReceiptLine &l : r.lines) {
        const Transaction *t = lineTransaction(r, l);
        if (!t)
            return false;
        if (t->family == family && l.irs == kS) {
            const Amount S = subsidySalary(r);
            B += l.signedBy(ruleS(l.value(), t->irsExempt));
            K = S;
        }
    }
    if (B > 0 && K > 0) {
        if (const std::optional<Amount> I = findTabelaIrs(e, B, K, st))
            r.irs += *I;
    }
    return true;
}

bool ReceiptEngine::calculaIrsHorasExtra(Receipt &r, const Employee &e, IrsState &st)
{
    Amount B = 0;
    for (const ReceiptLine &l : r.lines) {
        const Transaction *t = lineTransaction(r, l);
        if (!t)
            return false;
        if (t->family == QLatin1String("EX") && l.irs == kS)
            B += l.signedBy(ruleT(l.value(), t->irsExempt, l.qtd).subject);
    }
    if (B <= 0)
        return true;
    // The adjustment still pending (not used by an earlier withholding) applies here too,
    // but an adjustment is used only once per receipt.
    const Amount S = readSalary(r, r.tipoFunc, true);
    // The larger of the two selects the bracket: salary 1000 with a base of 200 uses 1000, salary
    // 800 with a base of 900 uses 900. A missing salary leaves the base itself.
    const Amount K = std::max(S, B);
    if (K > 0) {
        if (const std::optional<Amount> I = findTabelaIrs(e, B, K, st))
            r.irs += *I;
    }
    return true;
}

// Gives the SF and SN lines the net that calculaImpostoExtra reads. The tax found here is not
// added to r.irs, because calculaIrsSubsidy has already charged these lines.
bool ReceiptEngine::calculaIrsExtraSubSid(Receipt &r, const Employee &e, IrsState &st)
{
    for (ReceiptLine &l : r.lines) {
        const Transaction *t = lineTransaction(r, l);
        if (!t)
            return false;
        if (!isOneOf(t->family, {"SF", "SN"}) || l.irsExtra != kS || l.irs != kS)
            continue;
        const Amount v = l.abono;
        const Amount S = subsidySalary(r);
        const Amount q = ruleT(v, t->irsExempt, l.qtd, l.valequip).subject;
        const Amount B = l.isEarning() ? q : l.isDeduction() ? -q : 0;
        const Amount K = S;
        Amount I = 0;
        if (B > 0 && K > 0) {
            if (const std::optional<Amount> found = findTabelaIrs(e, B, K, st))
                I = *found;
        }
        // The net stops at 0 when the tax exceeds the subject part. Deduction lines keep theirs
        // unset.
        if (l.isEarning())
            l.valorLiquido = q - I > 0 ? q - I : 0;
    }
    return true;
}

// ---------------------------------------------------------------- phase 3: the rest

// A line's transaction; a missing one is the receipt's problem (it stays open).
const Transaction *ReceiptEngine::lineTransaction(Receipt &r, const ReceiptLine &l) const
{
    const Transaction *t = m_ref.transaction(l.trsnro);
    if (!t)
        r.addProblem(QStringLiteral("Transacção %1 inexistente").arg(l.trsnro));
    return t;
}

// Must follow the IRS methods, since it takes the contribution off the net they left in the line.
// The shares per line serve the surtax; the amount charged is worked out from the whole base by
// employeeContribution.
bool ReceiptEngine::calculaCaixa(Receipt &r, const SocialSecurityRegime &regime)
{
    Amount B = 0;
    for (ReceiptLine &l : r.lines) {
        const Transaction *t = lineTransaction(r, l);
        if (!t)
            return false;
        if (l.caixa != kS)
            continue;
        const Amount q = ruleT(l.value(), t->ssExempt, l.qtd).subject;
        B += l.signedBy(q);
        if (q > 0) {
            const Amount share =
                roundCents(fromUnits(units(q) * static_cast<long double>(regime.employeeRate) / 100.0L));
            // Continuing the example of calculaIrs, 11% of 123.45 is 13.58 and brings 109.253 down
            // to 95.673. A line without a net starts from 0 and goes negative.
            l.valorLiquido = l.valorLiquido.value_or(0) - share;
        } else {
            l.valorLiquido = 0;
        }
    }
    const Contribution c = employeeContribution(regime, B);
    // When nothing is charged, the zeros set by computeDeductions stay.
    if (c.charged) {
        r.caixa = c.amount;
        r.caixaIncid = c.base;
    }
    return true;
}

bool ReceiptEngine::calculaImpostoExtra(Receipt &r, const Employee &e)
{
    const int year = m_settings.date.year();
    const int month = m_settings.date.month();
    const bool marriedOneHolder = e.estadoCivil == QLatin1String("C") && e.titulares == 1;
    const Amount minimum = m_ref.parameters.salarioMinimo;

    // Regular lines.
    Amount s = 0, n = 0;
    for (const ReceiptLine &l : r.lines) {
        const Transaction *t = lineTransaction(r, l);
        if (!t)
            return false;
        if (l.irsExtra != kS || isOneOf(t->family, {"SF", "SN"}))
            continue;
        // Two sums are kept apart: f, the gross without its part not subject, selects the rate,
        // and g, the net after IRS and social security, is what gets charged.
        Amount f = l.valorBruto.value_or(0) - l.valNSujeito;
        Amount g = l.valorLiquido.value_or(0);
        // The sign comes from the transaction's type, not from the line's.
        if (t->tipo != QLatin1String("A")) {
            f = -f;
            g = -g;
        }
        s += roundCents(f);
        n += roundCents(g);
    }
    const double rate = surtaxRate(year, month, marriedOneHolder, s);
    Amount regular = 0;
    // Only the net above the minimum wage is charged: a net of 1200 with a minimum of 500 and a
    // rate of 3 gives 21.00.
    if (rate > 0 && n > minimum)
        regular = roundCents(fromUnits(units(n - minimum) * static_cast<long double>(rate) / 100.0L));
    r.irsExtra += regular;

    // Holiday, then Christmas subsidy lines.
    for (const char *family : {"SF", "SN"}) {
        Amount sum = 0;
        for (const ReceiptLine &l : r.lines) {
            const Transaction *t = lineTransaction(r, l);
            if (!t)
                return false;
            // A line with an equated value of 0 is left out, because that value is a divisor
            // below.
            if (t->family != QLatin1String(family) || l.irsExtra != kS || l.valequip == 0)
                continue;
            const double lineRate = surtaxRate(year, month, marriedOneHolder, l.valequip);
            // The minimum wage is reduced in the proportion of the amount paid to its equated
            // value. With a minimum of 600, a line of 100 equated to 1200 has 50 taken off its
            // net.
            const long double share = units(l.valorLiquido.value_or(0))
                                      - units(minimum) * units(l.valorBruto.value_or(0)) / units(l.valequip);
            Amount amount = fromUnits(share * static_cast<long double>(lineRate) / 100.0L);
            // Clamped per line, so that a line below its share of the minimum does not lower the
            // charge of another.
            if (amount < 0)
                amount = 0;
            sum += roundCents(amount);
        }
        r.irsExtra += sum;
    }
    return true;
}

bool ReceiptEngine::calculaSindicato(Receipt &r, const UnionDuesRule &rule)
{
    Amount B = 0;
    for (const ReceiptLine &l : r.lines) {
        const Transaction *t = lineTransaction(r, l);
        if (!t)
            return false;
        if (l.sindicato != kS)
            continue;
        // Fixed dues are charged once, at the first line marked for the union, however many
        // follow. Without a marked line there are none.
        if (rule.isFixed()) {
            r.sindicato = fixedUnionDues(rule);
            return true;
        }
        B += l.signedBy(ruleS(l.value(), t->unionExempt));
    }
    // A base of zero or less leaves the dues at 0.
    if (B > 0)
        r.sindicato = unionDuesByBracket(rule, B);
    return true;
}

void ReceiptEngine::computeDeductions()
{
    const std::vector<Receipt *> open = openReceipts();
    phase(RunPhase::Deductions, static_cast<int>(open.size()));
    int done = 0;
    for (Receipt *rp : open) {
        m_current = rp;
        Receipt &r = *rp;
        // Computed afresh: an open receipt may hold the figures of an earlier run.
        r.irs = r.irsExtra = r.caixa = r.caixaIncid = r.sindicato = 0;
        for (ReceiptLine &l : r.lines) {
            // Unset is not the same as 0: it says that no deduction has written a net for this
            // line, and readers fall back to 0 themselves.
            l.valorLiquido.reset();
            l.valNSujeito = 0;
            l.valuesChanged = true;
        }
        const Employee *e = m_ref.employee(r.estnro, r.funcnro);
        if (!e) {
            r.addProblem(QStringLiteral("Funcionário inexistente"));
            step(++done);
            continue;
        }
        // One state per receipt, handed from method to method, so that an adjustment left over by
        // one withholding can serve the next.
        IrsState st;
        if (isOneOf(r.tipoFunc, {"E", "N", "T"})) {
            // The order decides which withholding uses the adjustment first: regular lines, SF,
            // EX, then SN. The chain stops at an unknown transaction, which has by then been added
            // as a problem.
            if (calculaIrs(r, *e, st) && calculaIrsSubsidy(r, *e, st, QStringLiteral("SF"))
                && calculaIrsHorasExtra(r, *e, st) && calculaIrsSubsidy(r, *e, st, QStringLiteral("SN")))
                calculaIrsExtraSubSid(r, *e, st);
        } else {
            // Other types have tax withheld on their regular lines alone.
            calculaIrs(r, *e, st);
        }
        // A missing regime holds the receipt open, whereas a missing union below just means no
        // dues.
        const auto regime = m_ref.regimes.find(e->regime);
        if (regime != m_ref.regimes.end())
            calculaCaixa(r, regime->second);
        else
            r.addProblem(QStringLiteral("Regime de segurança social %1 inexistente").arg(e->regime));
        // Has to stay behind IRS and social security, whose results it reads from the lines. From
        // 2018 on the surtax remains 0.
        if (m_settings.date.year() < 2018)
            calculaImpostoExtra(r, *e);
        const auto u = m_ref.unions.find(e->unionCode);
        if (u != m_ref.unions.end())
            calculaSindicato(r, u->second);
        step(++done);
    }
    if (m_observer.phaseEnded)
        m_observer.phaseEnded();
}

// ---------------------------------------------------------------- totals

void ReceiptEngine::computeTotals(Receipt &r)
{
    // runAll calls this outside runPhasesInMemory, so the employee has to be added to the error
    // here.
    try {
        sumTotals(r);
        checkFigures(r);
    } catch (const Error &e) {
        throw Error(forEmployee(r.estnro, r.funcnro, e.message()));
    }
}

void ReceiptEngine::sumTotals(Receipt &r)
{
    // Ab takes the earnings, O the deductions of code 23 and F the other deductions. An earning of
    // code 24 enters none of them, as it only adjusts the tax.
    Amount Ab = 0, F = 0, O = 0;
    for (const ReceiptLine &l : r.lines) {
        if (l.isEarning() && l.calculo != 24)
            Ab += l.abono;
        else if (l.isDeduction() && l.calculo != 23)
            F += l.desconto;
        else if (l.isDeduction())
            O += l.desconto;
    }
    Amount L = r.caixa + r.irs + r.sindicato + r.irsExtra;
    L = roundCents(L);
    F = roundCents(F);
    Ab = roundCents(Ab);
    // Earnings of 1000 with charges L of 200, F of 100 and O of 50 leave a net of 650, while the
    // gross below is 1000 - 100 = 900.
    Amount net = Ab - L - F - O;
    Amount vat = 0;
    if (r.tipoFunc == QLatin1String("L")) {
        const Employee *e = m_ref.employee(r.estnro, r.funcnro);
        if (!e) {
            message(QStringLiteral("Funcionário Inexistente : %1").arg(r.funcnro));
            r.addProblem(QStringLiteral("Funcionário inexistente"));
        } else if (e->vatRate > 0) {
            // VAT is worked out on the gross and added to the net alone: at a rate of 23, a gross
            // of 1000 adds 230.
            vat = roundCents(fromUnits(static_cast<long double>(e->vatRate) * units(Ab - F) / 100.0L));
            net += vat;
        }
    }
    r.valLiquido = roundCents(net);
    r.valBruto = roundCents(Ab - F);
    r.valFaltas = F;
    r.valOutDeduz = O;
    r.abonos = Ab;
    r.descontos = L;
    r.valIva = vat;
    r.totalsComputed = true;
    // The totals are filled in either way; one recorded problem is enough to keep the receipt from
    // closing.
    r.close = r.problems.isEmpty();
}

void ReceiptEngine::checkFigures(const Receipt &r)
{
    // The totals round what they sum; these are stored as they were computed.
    for (Amount a : {r.caixa, r.caixaIncid, r.irs, r.sindicato, r.irsExtra, r.valOutDeduz, r.valIva})
        checked(a);
    for (const ReceiptLine &l : r.lines) {
        for (Amount a : {l.abono, l.desconto, l.valequip, l.valNSujeito})
            checked(a);
        // An unset amount has no figure to check.
        for (const std::optional<Amount> &a : {l.valorBruto, l.valorLiquido})
            if (a)
                checked(*a);
    }
    for (const Movement *m : r.movements)
        if (m->newValor)
            checked(*m->newValor);
}

void ReceiptEngine::runPhasesInMemory()
{
    // A figure beyond the money type's range stops the run before anything is written.
    m_current = nullptr;
    // createReceipts does not set m_current, so an error raised there passes on unchanged; one
    // from the later phases gets its employee's name and number context from forEmployee.
    try {
        createReceipts();
        computeValues();
        computeDeductions();
    } catch (const Error &e) {
        if (!m_current)
            throw;
        throw Error(forEmployee(m_current->estnro, m_current->funcnro, e.message()));
    }
}

void ReceiptEngine::runAll()
{
    runPhasesInMemory();
    // The list is read after the phases so that it includes the receipts they created. Receipts
    // with problems are totalled too, and sumTotals decides whether they close.
    const std::vector<Receipt *> open = openReceipts();
    phase(RunPhase::Totals, static_cast<int>(open.size()));
    int done = 0;
    for (Receipt *r : open) {
        computeTotals(*r);
        step(++done);
    }
    if (m_observer.phaseEnded)
        m_observer.phaseEnded();
}

} // namespace zz::payroll
