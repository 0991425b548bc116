#include "shell/ui/SystemForm.h"

#include "data/ReadParGer.h"
#include "data/Session.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/HandlerGuard.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMultiHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace zz {

QColor windowColour() { return QColor(175, 202, 228); }
QColor focusColour() { return QColor(255, 255, 128); }

static void highlightCaptions(QWidget *form);

namespace {
// The next control of the same window that takes the focus by Tab.
void focusNextControl(QWidget *from)
{
    QWidget *top = from->window();
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == top && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
} // namespace

EnterMovesFocus *EnterMovesFocus::instance()
{
    static EnterMovesFocus *filter = new EnterMovesFocus;
    return filter;
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            QWidget *w = qobject_cast<QWidget *>(watched);
            // Multi-line editors keep their Enter; buttons are pressed by it.
            if (w && !qobject_cast<QTextEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w)
                && !qobject_cast<QAbstractButton *>(w)) {
                focusNextControl(w);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

SystemForm::SystemForm(QWidget *owner) : QDialog(owner)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowColour());
    setPalette(pal);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    layout->addWidget(m_body, 1);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    auto *panel1 = new QLabel(session().TextoAssinatura, m_status);
    panel1->setObjectName(QStringLiteral("StatusPanel1"));
    m_status->addWidget(panel1, 1);
    layout->addWidget(m_status);
    installEventFilter(EnterMovesFocus::instance());
}

void SystemForm::done(int result)
{
    if (m_closing)
        return;
    bool leave = true;
    try {
        leave = FormClose();
    } catch (const Error &e) {
        Messages::error(e.message());
        leave = false;
    }
    if (!leave)
        return;
    m_closing = true;
    QDialog::done(result);
    m_closing = false;
}

QLabel *SystemForm::addStatusPanel()
{
    auto *panel = new QLabel(m_status);
    panel->setObjectName(QStringLiteral("StatusPanel0"));
    m_status->insertWidget(0, panel, 1);
    m_statusPanel = panel;
    return panel;
}

void SystemForm::showStatus(const QString &text)
{
    if (m_statusPanel)
        m_statusPanel->setText(text);
    m_statusShown.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QPushButton *namedButton(QWidget *parent, const QString &text, const QString &name, const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QProgressBar *addRedGauge(QWidget *parent, QBoxLayout *outer, const QString &name)
{
    auto *gauge = new QProgressBar(parent);
    gauge->setObjectName(name);
    gauge->setRange(0, 100);
    gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: red; }"));
    gauge->setVisible(false);
    outer->addWidget(gauge);
    return gauge;
}

PrintButtons addPrintButtons(QWidget *parent, QBoxLayout *outer)
{
    PrintButtons b;
    b.row = new QHBoxLayout;
    b.row->addStretch(1);
    b.preview = namedButton(parent, QStringLiteral("&Imprimir"), QStringLiteral("BitPreview"),
                            QStringLiteral("Impressão c/ Preview"));
    b.preview->setVisible(false);
    b.close = namedButton(parent, QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"));
    markWayOut(b.close);
    b.row->addWidget(b.preview);
    b.row->addWidget(b.close);
    outer->addLayout(b.row);
    return b;
}

void addRowMoves(QBoxLayout *row, QWidget *parent, QTableView *grid, std::function<int()> rowCount)
{
    const char *const texts[] = {"|<", "<", ">", ">|"};
    const char *const names[] = {"First", "Prior", "Next", "Last"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(texts[i]), parent);
        b->setObjectName(grid->objectName() + QStringLiteral("Navig") + QString::fromLatin1(names[i]));
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, grid, [grid, rowCount, i] {
            const int n = rowCount();
            if (n == 0)
                return;
            const int cur = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
            grid->selectRow(i == 0 ? 0 : i == 1 ? std::max(0, cur - 1) : i == 2 ? std::min(n - 1, cur + 1) : n - 1);
        });
    }
    row->addStretch(1);
}

void SystemForm::focusControl(QWidget *target, bool runGridEnter)
{
    const bool toGrid = target == focusGrid() && runGridEnter;
    if (m_focusDepth > 0) {
        // Inside a focus change: this move replaces the one under way (which may be the
        // move to this very control, whose enter step then follows by itself).
        if (QApplication::focusWidget() == target)
            return;
        ++m_quiet;
        target->setFocus(Qt::OtherFocusReason);
        --m_quiet;
        if (toGrid)
            enterFocusGrid();
        return;
    }
    if (target->hasFocus() || !isActiveWindow()) {
        if (!target->hasFocus()) {
            ++m_quiet;
            target->setFocus(Qt::OtherFocusReason);
            --m_quiet;
        }
        if (toGrid)
            enterFocusGrid();
        return;
    }
    target->setFocus(Qt::OtherFocusReason);
}

void SystemForm::runFormShow()
{
    if (!isVisible())
        return void(guarded([this] { FormShow(); }));
    const Messages::ShownOnce once(m_activationMessages);
    guarded([this] { FormShow(); });
}

void SystemForm::runFormActivate()
{
    // Only a showing window is activated again by closing its message.
    if (!isVisible())
        return void(guarded([this] { FormActivate(); }));
    const Messages::ShownOnce once(m_activationMessages);
    guarded([this] { FormActivate(); });
}

bool SystemForm::event(QEvent *e)
{
    bool handled = false;
    if (!guarded([&] { handled = QDialog::event(e); }) && e->type() == QEvent::Close) {
        // A close whose handler failed still closes: the clerk is never kept in.
        e->accept();
        handled = true;
    }
    return handled;
}

void SystemForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Every control of the form gets the Enter filter once it exists.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(EnterMovesFocus::instance());
    m_activationMessages.clear();
    highlightCaptions(this);
    widenToTitle(this);
    keepWithinScreen(this);
    runFormShow();
}

void SystemForm::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // A window that set-up or activation closed may still get the activation its message gave
    // back: it is gone, and runs nothing more.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        runFormActivate();
}

namespace {
class FocusHandler : public QObject
{
public:
    FocusHandler(QObject *parent, QEvent::Type type, std::function<void()> handler)
        : QObject(parent)
        , m_type(type)
        , m_handler(std::move(handler))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // A control that an Exit handler sends the focus away from before it arrived
            // gets a focus-out without ever having had the focus: that is no Exit.
            const bool had = m_hasFocus;
            m_hasFocus = event->type() == QEvent::FocusIn;
            // A window that is no longer shown (it closed itself during its set-up) runs
            // no field handler.
            QWidget *control = qobject_cast<QWidget *>(watched);
            if (event->type() == m_type && focusMovesWithin(watched, event) && (m_type == QEvent::FocusIn || had)
                && control && control->window()->isVisible())
                m_handler();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    bool m_hasFocus = false;
    std::function<void()> m_handler;
};

// The captions of the inputs one form highlights; the filter sits on each input (or the
// widget its focus goes to) and paints the captions naming it.
class CaptionHighlighter : public QObject
{
public:
    explicit CaptionHighlighter(QObject *form) : QObject(form) { setObjectName(QStringLiteral("CaptionHighlighter")); }

    void add(QLabel *caption, QWidget *input)
    {
        if (m_captions.contains(input, caption))
            return;
        if (!m_captions.contains(input))
            input->installEventFilter(this);
        m_captions.insert(input, caption);
        caption->setAutoFillBackground(true);
        paint(caption, input->hasFocus());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // A pop-up menu over the input is no leaving it.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                for (const QPointer<QLabel> &caption : m_captions.values(static_cast<QWidget *>(watched)))
                    if (caption)
                        paint(caption, event->type() == QEvent::FocusIn);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void paint(QLabel *caption, bool focused)
    {
        QPalette p = caption->palette();
        p.setColor(QPalette::Window, focused ? focusColour() : windowColour());
        caption->setPalette(p);
    }

    QMultiHash<QWidget *, QPointer<QLabel>> m_captions;
};

class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
} // namespace

SystemForm::~SystemForm()
{
    // The form's own members are gone by now: the fields' Enter and Exit handlers, which
    // use them, go before the controls do (a control losing the focus as it goes runs none).
    for (QObject *o : findChildren<QObject *>()) {
        if (dynamic_cast<FocusHandler *>(o))
            delete o;
    }
}

void onEnter(QWidget *control, std::function<void()> handler)
{
    control->installEventFilter(new FocusHandler(control, QEvent::FocusIn, std::move(handler)));
}

void onExit(QWidget *control, std::function<void()> handler)
{
    control->installEventFilter(new FocusHandler(control, QEvent::FocusOut, std::move(handler)));
}

// Paints every caption of `form` (a label with a buddy) in the focus colour while its input
// has the focus, and gives it the window colour back when the input is left. Run on every
// showing; running it again adds nothing twice.
static void highlightCaptions(QWidget *form)
{
    auto *highlighter = dynamic_cast<CaptionHighlighter *>(
        form->findChild<QObject *>(QStringLiteral("CaptionHighlighter"), Qt::FindDirectChildrenOnly));
    for (QLabel *caption : form->findChildren<QLabel *>()) {
        QWidget *input = caption->buddy();
        if (!input || input->window() != form->window())
            continue;
        while (input->focusProxy())
            input = input->focusProxy();
        if (!highlighter)
            highlighter = new CaptionHighlighter(form);
        highlighter->add(caption, input);
    }
}

QAction *addFieldAction(QWidget *field, const QString &caption, const QKeySequence &key)
{
    field->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *a = new QAction(caption, field);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetShortcut);
    field->addAction(a);
    return a;
}

void setUpperCase(QLineEdit *edit) { edit->setValidator(new UpperCaseValidator(edit)); }

void runCommandForms(QWidget *owner, const std::vector<std::function<QObject *()>> &reports,
                     const std::function<QDialog *(QWidget *owner)> &dataForm)
{
    std::vector<std::unique_ptr<QObject>> created;
    created.reserve(reports.size());
    for (const auto &make : reports)
        created.emplace_back(make());
    {
        std::unique_ptr<QDialog> form(dataForm(owner));
        if (form)
            form->exec();
    }
    // Free in creation order (unique_ptrs would go in reverse).
    for (auto &r : created)
        r.reset();
}

void addFormCommand(const QString &command, std::function<QDialog *(QWidget *owner)> make)
{
    CommandRegistry::instance().add(command, [make = std::move(make)](QWidget *owner) {
        runCommandForms(owner, {}, [&make](QWidget *o) -> QDialog * {
            try {
                return make(o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

void parGerMissing(QDialog *form, const std::function<void()> &consequence)
{
    Messages::error(kMsgParGerInexistentes);
    if (consequence) {
        consequence();
        return;
    }
    if (form)
        QMetaObject::invokeMethod(form, &QDialog::reject, Qt::QueuedConnection);
}

bool requireParGer(QDialog *form, const std::function<void()> &consequence)
{
    if (!ReadParGer())
        return true;
    parGerMissing(form, consequence);
    return false;
}

} // namespace zz
