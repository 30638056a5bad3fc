/*
 * Turns the callback answers of a DropProvider into values that a coroutine can await.
 * loadDropped() tries the item type, then the address, then text through loadDroppedText(), and
 * each read goes through a Load that races the provider's answer against a timer. The first type
 * the provider conforms to decides: if that read fails, the result is none and no later type is
 * tried.
 */
#include "Model/DropProvider.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>

#include <coroutine>

const QString DropProvider::itemType = QStringLiteral("com.pemvar.quillory.item");
const QString DropProvider::urlType = QStringLiteral("public.url");

DropProvider::~DropProvider() = default;

namespace {

// Awaits one load of a provider in a QCoro task, whose frame is never destroyed while it
// waits. Only the first answer counts, and it is taken on the main thread whatever thread gives
// it; a load that does not answer in time reads as none. Copies share the wait.
template <class T>
class Load {
public:
    using Start = std::function<void(DropProvider::Done<T>)>;

    explicit Load(Start start) : start(std::move(start)) {}

    bool await_ready() const noexcept { return false; }

    // Returning true keeps the coroutine suspended until finish() resumes it. Returning false,
    // after start() threw, lets it go on at once with no value.
    bool await_suspend(std::coroutine_handle<> waiter)
    {
        state->waiter = waiter;
        Clock &clock = Clock::current();
        state->clock = &clock;
        state->timer = clock.after(dropLoadLimit, &clock, [state = state] { finish(state, std::nullopt); });
        try {
            start([state = state](std::optional<T> value) {
                // Queued even if the answer comes on the main thread, so a provider that answers
                // inside start() cannot resume the coroutine while await_suspend() is still
                // running.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [state, value = std::move(value)]() mutable { finish(state, std::move(value)); },
                    Qt::QueuedConnection);
            });
        } catch (...) {
            // Marks the wait finished, so that neither the timer nor an answer already queued
            // resumes a coroutine that goes on by itself.
            end(*state);
            return false;
        }
        return true;
    }

    std::optional<T> await_resume() { return std::move(state->value); }

private:
    // The callbacks share ownership of this, so an answer that comes after the time limit still
    // finds the finished flag and is dropped.
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
        bool finished = false;
        QPointer<Clock> clock;
        Clock::TimerId timer = 0;
    };

    static void end(State &state)
    {
        if (state.finished)
            return;
        state.finished = true;
        if (state.clock)
            state.clock->cancel(state.timer);
    }

    static void finish(const std::shared_ptr<State> &state, std::optional<T> value)
    {
        if (state->finished)
            return;
        end(*state);
        // The value must be in place before resume(), because await_resume() moves it out straight
        // away.
        if (value)
            state->value.emplace(std::move(*value));
        state->waiter.resume();
    }

    Start start;
    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace

QCoro::Task<std::optional<Dropped>> loadDropped(std::shared_ptr<DropProvider> provider)
{
    if (provider->conformsTo(DropProvider::itemType)) {
        Load<QByteArray> load([provider](DropProvider::Done<QByteArray> done) { provider->loadData(DropProvider::itemType, std::move(done)); });
        const std::optional<QByteArray> data = co_await load;
        if (!data)
            co_return std::nullopt;
        // Stateless makes a UTF-8 sequence cut off at the end an error instead of input held back
        // for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString id = decoder.decode(*data);
        if (decoder.hasError())
            co_return std::nullopt;
        co_return Dropped::id(id);
    }
    if (provider->conformsTo(DropProvider::urlType)) {
        Load<QUrl> load([provider](DropProvider::Done<QUrl> done) { provider->loadURL(std::move(done)); });
        const std::optional<QUrl> url = co_await load;
        if (!url || !url->isValid())
            co_return std::nullopt;
        co_return Dropped::address(*url);
    }
    const std::optional<QString> text = co_await loadDroppedText(provider);
    if (!text)
        co_return std::nullopt;
    co_return Dropped::plain(*text);
}

QCoro::Task<std::optional<QString>> loadDroppedText(std::shared_ptr<DropProvider> provider)
{
    if (!provider->canLoadText())
        co_return std::nullopt;
    Load<QString> load([provider](DropProvider::Done<QString> done) { provider->loadText(std::move(done)); });
    co_return co_await load;
}
