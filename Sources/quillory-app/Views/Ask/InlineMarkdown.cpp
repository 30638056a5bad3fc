#include "Views/Ask/InlineMarkdown.h"

#include "Model/AppModel.h"

#include <QEvent>
#include <QUrl>

namespace {

// A small inline reader: delimiters pair with the next closing run of the same kind, code spans
// take their content as typed, a backslash makes the next punctuation literal, and anything
// that does not pair stays as typed.
class Reader {
public:
    explicit Reader(const QString &text) : text(text) {}

    QString read(qsizetype from, qsizetype to) const
    {
        QString out;
        qsizetype i = from;
        while (i < to) {
            const QChar c = text.at(i);
            if (c == u'\\' && i + 1 < to && text.at(i + 1).isPunct()) {
                out += escaped(text.at(i + 1));
                i += 2;
                continue;
            }
            if (c == u'`') {
                const qsizetype run = runLength(i, to, u'`');
                const qsizetype close = findRun(i + run, to, u'`', run);
                if (close >= 0) {
                    out += QStringLiteral("<code>") + plain(i + run, close) + QStringLiteral("</code>");
                    i = close + run;
                    continue;
                }
                out += plain(i, i + run);
                i += run;
                continue;
            }
            if (c == u'[') {
                if (const auto link = readLink(i, to)) {
                    out += link->first;
                    i = link->second;
                    continue;
                }
            }
            if (c == u'*' || c == u'_' || c == u'~') {
                if (const auto span = readSpan(i, to)) {
                    out += span->first;
                    i = span->second;
                    continue;
                }
                const qsizetype run = runLength(i, to, c);
                out += plain(i, i + run);
                i += run;
                continue;
            }
            out += escaped(c);
            ++i;
        }
        return out;
    }

private:
    static QString escaped(QChar c)
    {
        switch (c.unicode()) {
        case u'<': return QStringLiteral("&lt;");
        case u'>': return QStringLiteral("&gt;");
        case u'&': return QStringLiteral("&amp;");
        case u'"': return QStringLiteral("&quot;");
        case u'\n': return QStringLiteral("<br>");
        default: return QString(c);
        }
    }

    QString plain(qsizetype from, qsizetype to) const
    {
        QString out;
        for (qsizetype i = from; i < to; ++i)
            out += escaped(text.at(i));
        return out;
    }

    qsizetype runLength(qsizetype at, qsizetype to, QChar c) const
    {
        qsizetype end = at;
        while (end < to && text.at(end) == c)
            ++end;
        return end - at;
    }

    // The start of the next run of exactly `length` of c, or -1.
    qsizetype findRun(qsizetype from, qsizetype to, QChar c, qsizetype length) const
    {
        qsizetype i = from;
        while (i < to) {
            if (text.at(i) == c) {
                const qsizetype run = runLength(i, to, c);
                if (run == length)
                    return i;
                i += run;
            } else {
                ++i;
            }
        }
        return -1;
    }

    bool space(qsizetype at) const { return at < 0 || at >= text.size() || text.at(at).isSpace(); }
    bool wordChar(qsizetype at) const { return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber(); }

    // Strong (** or __), emphasis (* or _) or strikethrough (~~) opening at `at`: its rich text
    // and where reading goes on.
    std::optional<std::pair<QString, qsizetype>> readSpan(qsizetype at, qsizetype to) const
    {
        const QChar c = text.at(at);
        const qsizetype run = runLength(at, to, c);
        qsizetype length = std::min<qsizetype>(run, 2);
        if (c == u'~' && run != 2)
            return std::nullopt;
        // An opener must touch its content; an underscore never opens inside a word.
        if (space(at + length) || (c == u'_' && wordChar(at - 1)))
            return std::nullopt;
        for (qsizetype i = at + length; i < to; ++i) {
            if (text.at(i) == u'`') {
                const qsizetype ticks = runLength(i, to, u'`');
                const qsizetype close = findRun(i + ticks, to, u'`', ticks);
                if (close >= 0)
                    i = close + ticks - 1;
                continue;
            }
            if (text.at(i) != c || runLength(i, to, c) < length || space(i - 1) || i == at + length)
                continue;
            if (c == u'_' && wordChar(i + length))
                continue;
            const QString inner = read(at + length, i);
            const QString tag = c == u'~' ? QStringLiteral("s") : length == 2 ? QStringLiteral("b") : QStringLiteral("i");
            return std::pair{QLatin1Char('<') + tag + QLatin1Char('>') + inner + QStringLiteral("</") + tag + QLatin1Char('>'),
                             i + length};
        }
        return std::nullopt;
    }

    // [label](target): a link for a target that may be offered, the label alone otherwise.
    std::optional<std::pair<QString, qsizetype>> readLink(qsizetype at, qsizetype to) const
    {
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = at; i < to && close < 0; ++i) {
            if (text.at(i) == u'\\') {
                ++i;
                continue;
            }
            if (text.at(i) == u'[')
                ++depth;
            else if (text.at(i) == u']' && --depth == 0)
                close = i;
        }
        if (close < 0 || close + 1 >= to || text.at(close + 1) != u'(')
            return std::nullopt;
        const qsizetype end = text.indexOf(u')', close + 2);
        if (end < 0 || end >= to)
            return std::nullopt;
        const QString target = text.sliced(close + 2, end - close - 2).trimmed();
        if (target.contains(u' ') || target.contains(u'\n'))
            return std::nullopt;
        const QString label = read(at + 1, close);
        if (!InlineMarkdown::linkable(target))
            return std::pair{label, end + 1};
        const QString href = target.toHtmlEscaped();
        return std::pair{QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + label + QStringLiteral("</a>"), end + 1};
    }

    const QString &text;
};

bool readable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

InlineMarkdown::InlineMarkdown(AppModel &model, QWidget *parent) : QLabel(parent), model(&model)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this, [this](const QString &target) {
        // Only links this label made arrive here; checked again all the same.
        if (this->model && linkable(target))
            this->model->openURL(target);
    });
    connect(this, &QLabel::linkHovered, this, [this](const QString &target) { setToolTip(target); });
}

void InlineMarkdown::setMarkdown(const QString &text)
{
    if (text == source && !this->text().isEmpty())
        return;
    source = text;
    measuredWidth = -1;
    if (const std::optional<QString> rich = html(text)) {
        setTextFormat(Qt::RichText);
        setText(*rich);
    } else {
        setTextFormat(Qt::PlainText);
        setText(text);
    }
}

int InlineMarkdown::heightForWidth(int width) const
{
    if (width != measuredWidth) {
        measuredHeight = QLabel::heightForWidth(width);
        measuredWidth = width;
    }
    return measuredHeight;
}

QSize InlineMarkdown::sizeHint() const
{
    return {width(), heightForWidth(width())};
}

QSize InlineMarkdown::minimumSizeHint() const
{
    return {0, 0};
}

void InlineMarkdown::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        measuredWidth = -1;
    QLabel::changeEvent(event);
}

std::optional<QString> InlineMarkdown::html(const QString &text)
{
    if (!readable(text))
        return std::nullopt;
    // pre-wrap keeps runs of spaces as typed; line breaks are written as breaks.
    return QStringLiteral("<div style=\"white-space: pre-wrap; line-height: 120%;\">") + Reader(text).read(0, text.size()) +
           QStringLiteral("</div>");
}

bool InlineMarkdown::linkable(const QString &target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

#include "moc_InlineMarkdown.cpp"
