#include "employees/ui/HoursBankWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/DatasetModel.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "payroll/ui/RangePickers.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/EmployeeInfoPanel.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zz {

using namespace employees;

namespace {

Database &company() { return *DTDATABASE().SALARIOS; }

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kChapter = QStringLiteral("Banco de Horas");
const QString kProgram = QStringLiteral("Registo de Horas");

QString sumText(const QVariant &v) { return v.isNull() ? QString() : Format::number(v.toDouble(), 2); }

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    return l;
}

} // namespace

HoursBankWindow::HoursBankWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF038"));
    setWindowTitle(QStringLiteral("Registo de Banco de Horas"));
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) {
        if (f == Edit_Estabel) {
            statusBar()->showMessage(QStringLiteral("«INSERT» Procurar"));
            enterChoosing();
        } else if (f == Edit_Codigo) {
            statusBar()->showMessage(QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética"));
            m_movs.close();
            showSums();
        }
    });
    m_watch->onLeft([this](QWidget *f) {
        if (f == Edit_Estabel)
            Edit_EstabelExit();
        else if (f == Edit_Codigo)
            Edit_CodigoExit();
        else if (f == Edit_Tipo)
            Edit_TipoExit();
        else if (f == Edit_Data)
            Edit_DataExit();
        else if (f == Edit_Horas)
            Edit_HorasExit();
    });

    auto *outer = new QHBoxLayout(body());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 3);
    auto *keys = new QGridLayout;
    left->addLayout(keys);
    QLabel *capEst = caption(body(), QStringLiteral("Estabelecimento : "));
    Edit_Estabel = new QLineEdit(body());
    Edit_Estabel->setObjectName(QStringLiteral("Edit_Estabel"));
    QLabel *capFunc = caption(body(), QStringLiteral("Funcionário : "));
    Edit_Codigo = new QLineEdit(body());
    Edit_Codigo->setObjectName(QStringLiteral("Edit_Codigo"));
    LabelNome = new QLabel(body());
    LabelNome->setObjectName(QStringLiteral("LabelNome"));
    keys->addWidget(capEst, 0, 0);
    keys->addWidget(Edit_Estabel, 0, 1);
    keys->addWidget(capFunc, 1, 0);
    keys->addWidget(Edit_Codigo, 1, 1);
    keys->addWidget(LabelNome, 1, 2);
    m_watch->add(Edit_Estabel, capEst);
    m_watch->add(Edit_Codigo, capFunc);

    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    m_movs.setSql(hoursRegisterSql());
    auto *model = new DatasetModel(m_movs, DBGrid1);
    const std::pair<const char *, const char *> cols[] = {{"DATA", "Data"},
                                                          {"DESIGNACAO", "Movimento"},
                                                          {"TIPO", "Tipo"},
                                                          {"NHORAS", "Nº Horas"},
                                                          {"NHORAS_SALDO", "Saldo"}};
    QStringList names;
    for (const auto &[f, label] : cols) {
        names << QString::fromLatin1(f);
        m_movs.setDisplayLabel(QString::fromLatin1(f), QString::fromUtf8(label));
    }
    model->setColumns(names);
    model->bindView(DBGrid1);
    connect(&m_movs, &Dataset::currentChanged, this, [this] { followRow(); });
    onEnter(DBGrid1, [this] { DBGrid1Enter(); });
    left->addWidget(DBGrid1, 1);

    auto *entry = new QGridLayout;
    left->addLayout(entry);
    LabelTipo = caption(body(), QStringLiteral("D, Debitar - C, Creditar"));
    Edit_Tipo = new QLineEdit(body());
    Edit_Tipo->setObjectName(QStringLiteral("Edit_Tipo"));
    Edit_Tipo->setMaxLength(1);
    Edit_Tipo->setToolTip(QStringLiteral("Prima <F1> para Credor ; <F2> para Devedor"));
    Edit_Tipo->installEventFilter(this);
    setUpperCase(Edit_Tipo);
    QLabel *capData = caption(body(), QStringLiteral("Data : "));
    Edit_Data = new DateInput(body());
    Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    BotData = new QToolButton(body());
    BotData->setObjectName(QStringLiteral("BotData"));
    BotData->setText(QStringLiteral("..."));
    BotData->setToolTip(QStringLiteral("Data do Sistema"));
    BotData->setFocusPolicy(Qt::NoFocus);
    connect(BotData, &QToolButton::clicked, this, &HoursBankWindow::BotDataClick);
    QLabel *capHoras = caption(body(), QStringLiteral("Nº Horas : "));
    Edit_Horas = new QLineEdit(body());
    Edit_Horas->setObjectName(QStringLiteral("Edit_Horas"));
    LabelMovimento = new QLabel(body());
    LabelMovimento->setObjectName(QStringLiteral("LabelMovimento"));
    entry->addWidget(LabelTipo, 0, 0);
    entry->addWidget(Edit_Tipo, 0, 1);
    entry->addWidget(LabelMovimento, 0, 2, 1, 2);
    entry->addWidget(capData, 1, 0);
    entry->addWidget(Edit_Data, 1, 1);
    entry->addWidget(BotData, 1, 2);
    entry->addWidget(capHoras, 2, 0);
    entry->addWidget(Edit_Horas, 2, 1);
    m_watch->add(Edit_Tipo, LabelTipo);
    m_watch->add(Edit_Data, capData);
    m_watch->add(Edit_Horas, capHoras);

    auto *sums = new QHBoxLayout;
    left->addLayout(sums);
    const auto sum = [this, sums](QLabel *&l, const char *captionText, const char *name) {
        sums->addWidget(new QLabel(QString::fromUtf8(captionText), body()));
        l = new QLabel(body());
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(70);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sums->addWidget(l);
    };
    sum(Devedor, "Devedor : ", "Devedor");
    sum(Credor, "Credor : ", "Credor");
    sum(Saldo, "Saldo : ", "Saldo");
    sums->addStretch(1);

    auto *buttons = new QHBoxLayout;
    left->addLayout(buttons);
    const auto button = [this, buttons](QPushButton *&b, const char *text, const char *name) {
        b = new QPushButton(QString::fromUtf8(text), body());
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    };
    button(BotInserir, "&Inserir", "BotInserir");
    button(BotAlterar, "&Alterar", "BotAlterar");
    button(BotCancelar, "&Cancelar", "BotCancelar");
    button(BotDelete, "&Eliminar", "BotDelete");
    buttons->addStretch(1);
    button(BitTerminar, "&Terminar", "BitTerminar");
    connect(BotInserir, &QPushButton::clicked, this, &HoursBankWindow::BotInserirClick);
    connect(BotAlterar, &QPushButton::clicked, this, &HoursBankWindow::BotAlterarClick);
    connect(BotCancelar, &QPushButton::clicked, this, &HoursBankWindow::BotCancelarClick);
    connect(BotDelete, &QPushButton::clicked, this, &HoursBankWindow::BotDeleteClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::close);

    auto *right = new QVBoxLayout;
    outer->addLayout(right, 2);
    Foto = new QLabel(body());
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(120, 140);
    Foto->setFrameStyle(QFrame::Box);
    right->addWidget(Foto, 0, Qt::AlignHCenter);
    Informacao = new EmployeeInfoPanel(body());
    right->addWidget(Informacao);
    right->addStretch(1);
    setState(State::Choosing);
}

HoursBankWindow::~HoursBankWindow() = default;

void HoursBankWindow::readRights()
{
    const RightsFlags r = ReadAcessosUtil(kChapter, kProgram, {QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR")});
    m_inserir = r.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_eliminar = r.value(QStringLiteral("ELIMINAR")) == QLatin1String("S");
    setState(m_state);
}

void HoursBankWindow::closeLater(const QString &message)
{
    Messages::error(message);
    m_closing = true;
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void HoursBankWindow::FormShow()
{
    m_ready = false;
    m_closing = false;
    Foto->clear();
    Informacao->clear();
    m_estabel = 1;
    readRights();
    try {
        // Read afresh: the parameters may have changed since the session opened them.
        DTTABELAS().PARGER.open();
        if (!requireParGer(this)) {
            m_closing = true;
            return;
        }
        Dataset &parger = DTTABELAS().PARGER;
        m_pathFoto = parger.value(QStringLiteral("PATHFOTO")).toString();
        const int deb = parger.value(QStringLiteral("TRSBANCOHORAS_DEB")).toInt();
        const int cre = parger.value(QStringLiteral("TRSBANCOHORAS_CRE")).toInt();
        const QString refused = checkHoursTransactions(company(), deb, cre, &m_trans);
        if (!refused.isEmpty())
            return closeLater(refused);
        TDTTABELAS &t = DTTABELAS();
        for (Dataset *ds : {&t.CATEGORIAS, &t.HABILITACOES, &t.PROFISSOES, &t.ESTABEL})
            if (!ds->isOpen())
                ds->open();
        const QVariant first = firstEstablishment(company());
        if (!first.isNull())
            m_estabel = first.toInt();
        Edit_Estabel->setText(QString::number(m_estabel));
        m_movs.setDatabase(&company());
        payroll::addEstablishmentLookup(this, company(), Edit_Estabel);
        payroll::addEmployeeLookups(this, company(), Edit_Codigo, QStringLiteral("Localizar"));
        m_ready = true;
    } catch (const Error &e) {
        closeLater(e.message());
        return;
    }
    m_watch->setActive(true);
    Edit_Estabel->setFocus(Qt::OtherFocusReason);
}

void HoursBankWindow::FormActivate() { readRights(); }

bool HoursBankWindow::FormClose()
{
    m_watch->setActive(false);
    m_ready = false;
    m_movs.close();
    return true;
}

bool HoursBankWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (watched == DBGrid1) {
            if (k->key() == Qt::Key_Insert && BotInserir->isEnabled()) {
                BotInserirClick();
                return true;
            }
            if (k->key() == Qt::Key_F1 && BotAlterar->isEnabled()) {
                BotAlterarClick();
                return true;
            }
            if (k->key() == Qt::Key_Delete && BotDelete->isEnabled()) {
                BotDeleteClick();
                return true;
            }
        } else if (watched == Edit_Tipo) {
            if (k->key() == Qt::Key_F1) {
                Credor1Click();
                return true;
            }
            if (k->key() == Qt::Key_F2) {
                Devedor1Click();
                return true;
            }
        }
    }
    return SystemForm::eventFilter(watched, event);
}

void HoursBankWindow::setState(State s)
{
    m_state = s;
    // A disabled field would hand the focus to the next control (the establishment, which
    // starts the choice again): the grid takes it first.
    if (s != State::Inserting && s != State::Altering) {
        QWidget *f = focusWidget();
        if (f == Edit_Tipo || f == Edit_Data || f == Edit_Horas)
            m_watch->focus(DBGrid1);
    }
    const bool browsing = s == State::Browsing;
    const bool entering = s == State::Inserting || s == State::Altering;
    BotInserir->setEnabled(browsing && m_inserir);
    BotAlterar->setEnabled(browsing && m_inserir && m_movs.isOpen() && !m_movs.isEmpty());
    BotCancelar->setEnabled((browsing || entering) && m_inserir);
    BotDelete->setEnabled(browsing && m_eliminar && m_movs.isOpen() && !m_movs.isEmpty());
    Edit_Tipo->setEnabled(s == State::Inserting);
    Edit_Data->setEnabled(s == State::Inserting);
    BotData->setEnabled(s == State::Inserting);
    Edit_Horas->setEnabled(entering);
}

void HoursBankWindow::enterChoosing()
{
    Informacao->clear();
    Foto->clear();
    m_movs.close();
    showSums();
    Edit_Codigo->clear();
    LabelNome->clear();
    m_codigo = 0;
    setState(State::Choosing);
}

void HoursBankWindow::refuse(QWidget *field, const QString &message) { m_watch->refuse(field, message); }

bool HoursBankWindow::Edit_EstabelExit()
{
    if (Edit_Estabel->text().trimmed().isEmpty()) {
        m_watch->refocus(Edit_Estabel);
        return false;
    }
    const std::optional<int> n = wholeNumber(Edit_Estabel);
    if (!n || *n == 0) {
        refuse(Edit_Estabel, kMsgEstabelInvalido);
        return false;
    }
    m_estabel = *n;
    return true;
}

bool HoursBankWindow::Edit_CodigoExit()
{
    if (Edit_Codigo->text().trimmed().isEmpty()) {
        m_watch->refocus(Edit_Estabel);
        return false;
    }
    const std::optional<int> n = wholeNumber(Edit_Codigo);
    if (!n || *n == 0) {
        refuse(Edit_Codigo, QStringLiteral("Código de Funcionário Inválido !!!"));
        return false;
    }
    try {
        const QVariant nome = employeeName(company(), m_estabel, *n);
        if (nome.isNull()) {
            Messages::show(kMsgInsiraFuncionario);
            LabelNome->clear();
            m_watch->refocus(Edit_Codigo);
            return false;
        }
        m_codigo = *n;
        LabelNome->setText(nome.toString());
        openMovements(true);
        ShowFunc();
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    m_watch->focus(DBGrid1);
    DBGrid1Enter();
    return true;
}

void HoursBankWindow::openMovements(bool toLast)
{
    m_movs.setParam(QStringLiteral("WEstabel"), m_estabel);
    m_movs.setParam(QStringLiteral("WCodigo"), m_codigo);
    m_movs.open();
    if (toLast)
        m_movs.last();
    showSums();
}

void HoursBankWindow::showSums()
{
    HoursSums s;
    if (m_movs.isOpen()) {
        try {
            s = hoursSums(company(), m_estabel, m_codigo);
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    Devedor->setText(sumText(s.debit));
    Credor->setText(sumText(s.credit));
    Saldo->setText(sumText(s.saldo));
}

void HoursBankWindow::ShowFunc()
{
    Informacao->showInfo(readEmployeeInfo(company(), m_estabel, m_codigo, session().DataProc.date()));
    const QString nomeFoto = employeePhotoName(company(), m_estabel, m_codigo).toString();
    showEmployeePhoto(Foto, m_pathFoto, nomeFoto);
}

void HoursBankWindow::followRow()
{
    if (m_state != State::Browsing || !m_movs.isOpen() || m_movs.isEmpty())
        return;
    const QString tipo = m_movs.value(QStringLiteral("TIPO")).toString();
    if (tipo.isEmpty())
        return;
    Edit_Tipo->setText(tipo);
    Edit_Data->setText(Format::toDateTime(m_movs.value(QStringLiteral("DATA"))).date().toString(kDateFormat));
    Edit_Horas->setText(Format::plain(m_movs.value(QStringLiteral("NHORAS")).toDouble()));
}

void HoursBankWindow::DBGrid1Enter()
{
    if (!m_movs.isOpen())
        return;
    statusBar()->clearMessage();
    setState(State::Browsing);
    followRow();
}

void HoursBankWindow::BotInserirClick()
{
    if (!m_inserir || !m_movs.isOpen() || m_state != State::Browsing)
        return;
    Edit_Tipo->clear();
    Edit_Data->clear();
    Edit_Horas->clear();
    LabelMovimento->clear();
    m_trs = 0;
    m_pendingDate = QDate();
    setState(State::Inserting);
    m_watch->focus(Edit_Tipo);
}

void HoursBankWindow::Devedor1Click()
{
    if (m_state != State::Inserting)
        return;
    Edit_Tipo->setText(QStringLiteral("D"));
    m_trs = m_trans.debit;
}

void HoursBankWindow::Credor1Click()
{
    if (m_state != State::Inserting)
        return;
    Edit_Tipo->setText(QStringLiteral("C"));
    m_trs = m_trans.credit;
    if (Edit_TipoExit())
        m_watch->focus(Edit_Data);
}

bool HoursBankWindow::Edit_TipoExit()
{
    if (m_state != State::Inserting)
        return true;
    const QString tipo = Edit_Tipo->text().trimmed().toUpper();
    if (tipo == QLatin1String("D"))
        m_trs = m_trans.debit;
    else if (tipo == QLatin1String("C"))
        m_trs = m_trans.credit;
    else {
        refuse(Edit_Tipo, kMsgTipoHorasInvalido);
        return false;
    }
    try {
        const std::optional<QString> name = transactionDesignation(company(), m_trs);
        if (!name) {
            Messages::error(kMsgMovimentoEliminado);
            BotCancelarClick();
            return false;
        }
        LabelMovimento->setText(*name);
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

bool HoursBankWindow::Edit_DataExit()
{
    if (m_state != State::Inserting)
        return true;
    if (DateText::isBlank(Edit_Data->text())) {
        refuse(Edit_Data, kMsgIntroduzaData);
        return false;
    }
    const QDate d = DateText::toDate(Edit_Data->text()).value_or(QDate());
    if (!d.isValid()) {
        refuse(Edit_Data, DateText::notADate(Edit_Data->text()));
        return false;
    }
    try {
        if (hoursMovementExists(company(), HoursKey{m_estabel, m_codigo, d, m_trs})) {
            Messages::error(duplicateHoursMessage(Edit_Tipo->text().trimmed().toUpper()));
            BotCancelarClick();
            return false;
        }
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    m_pendingDate = d;
    return true;
}

void HoursBankWindow::BotDataClick()
{
    if (m_state == State::Inserting)
        Edit_Data->setText(session().DataProc.date().toString(kDateFormat));
}

bool HoursBankWindow::Edit_HorasExit()
{
    if (m_state != State::Inserting && m_state != State::Altering)
        return true;
    if (m_state == State::Inserting && (!m_pendingDate.isValid() || m_trs == 0))
        return true; // type and date are not through their checks yet
    const std::optional<double> hours = validHours(Edit_Horas->text());
    if (!hours) {
        refuse(Edit_Horas, kMsgIntroduzaHoras);
        return false;
    }
    if (!Messages::confirm(kMsgGravacaoConfirma)) {
        m_watch->refocus(Edit_Horas);
        return false;
    }
    HoursKey key;
    try {
        if (m_state == State::Inserting) {
            const QString tipo = Edit_Tipo->text().trimmed().toUpper();
            key = HoursKey{m_estabel, m_codigo, m_pendingDate, m_trs};
            insertHoursMovement(company(), key, LabelMovimento->text(), tipo, *hours);
        } else {
            key = m_altered;
            alterHoursMovement(company(), key, *hours);
        }
    } catch (const Error &e) {
        // The entry stays as it was, for another try or "&Cancelar".
        Messages::error(e.message());
        m_watch->refocus(Edit_Horas);
        return false;
    }
    m_pendingDate = QDate();
    setState(State::Browsing);
    try {
        openMovements(true);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_watch->focus(DBGrid1);
    DBGrid1Enter();
    return true;
}

void HoursBankWindow::BotAlterarClick()
{
    if (!m_inserir || m_state != State::Browsing || !m_movs.isOpen() || m_movs.isEmpty())
        return;
    m_altered = HoursKey{m_estabel, m_codigo, Format::toDateTime(m_movs.value(QStringLiteral("DATA"))).date(),
                         m_movs.value(QStringLiteral("TRSNRO")).toInt()};
    followRow();
    setState(State::Altering);
    m_watch->focus(Edit_Horas);
    Edit_Horas->selectAll();
}

void HoursBankWindow::BotCancelarClick()
{
    if (m_state == State::Choosing)
        return;
    m_pendingDate = QDate();
    m_trs = 0;
    setState(State::Browsing);
    m_watch->focus(DBGrid1);
    DBGrid1Enter();
}

void HoursBankWindow::BotDeleteClick()
{
    if (!m_eliminar || m_state != State::Browsing || !m_movs.isOpen() || m_movs.isEmpty())
        return;
    if (!Messages::confirm(kMsgEliminacaoHorasConfirma))
        return;
    const HoursKey key{m_estabel, m_codigo, Format::toDateTime(m_movs.value(QStringLiteral("DATA"))).date(),
                       m_movs.value(QStringLiteral("TRSNRO")).toInt()};
    try {
        deleteHoursMovement(company(), key);
        openMovements(true);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_watch->focus(DBGrid1);
    DBGrid1Enter();
}

namespace employees {

void registerHoursRegisterCommand()
{
    CommandRegistry::instance().add(QStringLiteral("FUNC008"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * { return new HoursBankWindow(o); });
    });
}

} // namespace employees

} // namespace zz
