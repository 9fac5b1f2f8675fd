#include "RenameFormat.h"

#include "catalogue/TrackTag.h"
#include "platform/FileNames.h"

#include <QCoreApplication>

#include <functional>
#include <optional>

namespace {

enum class Kind { Text, Number, SeveralDiscsNumber };

struct Field
{
    const char *name;
    TrackTag tag;
    Kind kind;
    //! Shown when the field has no value; none for numbers.
    const char *unknown;
};

// When adding a field, also list it in the user's guide ("Renaming files").
constexpr Field Fields[] = {
    {"albumartist", TrackTag::AlbumArtist, Kind::Text, QT_TRANSLATE_NOOP("RenameFormat", "Unknown Artist")},
    {"album", TrackTag::AlbumName, Kind::Text, QT_TRANSLATE_NOOP("RenameFormat", "Unknown Album")},
    {"artist", TrackTag::Artist, Kind::Text, QT_TRANSLATE_NOOP("RenameFormat", "Unknown Artist")},
    {"title", TrackTag::Name, Kind::Text, QT_TRANSLATE_NOOP("RenameFormat", "Untitled")},
    {"year", TrackTag::Year, Kind::Number, nullptr},
    {"disc", TrackTag::DiscNumber, Kind::Number, nullptr},
    {"multidisc", TrackTag::DiscNumber, Kind::SeveralDiscsNumber, nullptr},
    {"discs", TrackTag::DiscCount, Kind::Number, nullptr},
    {"track", TrackTag::TrackNumber, Kind::Number, nullptr},
    {"tracks", TrackTag::TrackCount, Kind::Number, nullptr},
    {"genre", TrackTag::Genre, Kind::Text, QT_TRANSLATE_NOOP("RenameFormat", "Unknown Genre")},
    {"composer", TrackTag::Composer, Kind::Text, QT_TRANSLATE_NOOP("RenameFormat", "Unknown Composer")},
    {"comment", TrackTag::Comment, Kind::Text, nullptr},
    {"sorttitle", TrackTag::SortName, Kind::Text, nullptr},
    {"sortartist", TrackTag::SortArtist, Kind::Text, nullptr},
    {"sortalbum", TrackTag::SortAlbumName, Kind::Text, nullptr},
    {"sortalbumartist", TrackTag::SortAlbumArtist, Kind::Text, nullptr},
    {"sortcomposer", TrackTag::SortComposer, Kind::Text, nullptr},
};

const Field *fieldNamed(QStringView name)
{
    for (const Field &field : Fields) {
        if (name == QLatin1String(field.name))
            return &field;
    }
    return nullptr;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("RenameFormat", text);
}

std::optional<QString> valueOf(const Field &field, int width, const QVariantMap &values, bool severalDiscs)
{
    const QVariant value = values.value(TrackTags::rawValue(field.tag));
    if (field.kind == Kind::Text) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return text;
    }
    if (field.kind == Kind::SeveralDiscsNumber && !severalDiscs)
        return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number <= 0)
        return std::nullopt;
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

}

struct RenameFormat::Node
{
    enum class Type { Text, Separator, Placeholder, Section };
    Type type = Type::Text;
    QString text;
    std::vector<const Field *> fields;
    int width = 0;
    std::vector<Node> children;
};

namespace {

using Node = RenameFormat::Node;

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {
    }

    //! The nodes up to the end, or up to the "]" that closes a section.
    std::vector<Node> parse(bool inSection, QString *error)
    {
        std::vector<Node> nodes;
        const auto addText = [&nodes](QChar character) {
            if (nodes.empty() || nodes.back().type != Node::Type::Text)
                nodes.push_back(Node{});
            nodes.back().text += character;
        };
        while (m_position < m_text.size()) {
            const QChar character = m_text.at(m_position++);
            if (character == QLatin1Char('%')) {
                const QChar next = m_position < m_text.size() ? m_text.at(m_position) : QChar();
                if (next == QLatin1Char('{')) {
                    ++m_position;
                    std::optional<Node> placeholder = parsePlaceholder(error);
                    if (!placeholder)
                        return {};
                    nodes.push_back(std::move(*placeholder));
                } else if (next == QLatin1Char('%') || next == QLatin1Char('[') || next == QLatin1Char(']')) {
                    ++m_position;
                    addText(next);
                } else {
                    addText(character);
                }
            } else if (character == QLatin1Char('[')) {
                Node section;
                section.type = Node::Type::Section;
                section.children = parse(true, error);
                if (!error->isEmpty())
                    return {};
                nodes.push_back(std::move(section));
            } else if (character == QLatin1Char(']')) {
                if (inSection)
                    return nodes;
                //: An error in a rename format: a "]" that no "[" opened.
                *error = QCoreApplication::translate("RenameFormat", "The format has a “]” without its “[”.");
                return {};
            } else if (character == QLatin1Char('/')) {
                nodes.push_back(Node{Node::Type::Separator, {}, {}, 0, {}});
            } else {
                addText(character);
            }
        }
        if (inSection) {
            //: An error in a rename format: a "[" that no "]" closes.
            *error = QCoreApplication::translate("RenameFormat", "The format has a “[” without its “]”.");
            return {};
        }
        return nodes;
    }

private:
    std::optional<Node> parsePlaceholder(QString *error)
    {
        const qsizetype end = m_text.indexOf(QLatin1Char('}'), m_position);
        if (end < 0) {
            //: An error in a rename format: a "%{" that no "}" closes.
            *error = QCoreApplication::translate("RenameFormat", "The format has a “%{” without its “}”.");
            return std::nullopt;
        }
        const QString inside = m_text.mid(m_position, end - m_position);
        m_position = end + 1;
        const qsizetype colon = inside.indexOf(QLatin1Char(':'));
        Node node;
        node.type = Node::Type::Placeholder;
        if (colon >= 0) {
            const QString padding = inside.mid(colon + 1);
            bool ok = false;
            node.width = padding.toInt(&ok);
            if (!ok || padding.size() > 2 || !padding.at(0).isDigit()) {
                //: An error in a rename format: the padding after ":" must be a number of digits such as 02. %1 is the placeholder.
                *error = QCoreApplication::translate("RenameFormat", "The padding of “%1” is not a number of digits such as 02.").arg(QLatin1String("%{") + inside + QLatin1Char('}'));
                return std::nullopt;
            }
        }
        for (const QString &name : inside.first(colon >= 0 ? colon : inside.size()).split(QLatin1Char('|'))) {
            const Field *field = fieldNamed(name.trimmed());
            if (!field) {
                //: An error in a rename format: %1 is a placeholder naming no tag, such as %{titel}.
                *error = QCoreApplication::translate("RenameFormat", "“%1” names no tag the format knows.").arg(QLatin1String("%{") + inside + QLatin1Char('}'));
                return std::nullopt;
            }
            if (node.width > 0 && field->kind == Kind::Text) {
                //: An error in a rename format: padding such as :02 applies to numbers only. %1 is the placeholder.
                *error = QCoreApplication::translate("RenameFormat", "“%1” pads a text; only numbers are padded.").arg(QLatin1String("%{") + inside + QLatin1Char('}'));
                return std::nullopt;
            }
            node.fields.push_back(field);
        }
        return node;
    }

    const QString &m_text;
    qsizetype m_position = 0;
};

//! Expanded text between the format's separators; a tag's "/" stays text.
struct Expansion
{
    QStringList components{QString()};
    bool hasValue = false;

    void append(const Expansion &other)
    {
        components.last() += other.components.first();
        components.append(other.components.mid(1));
    }
};

Expansion expand(const std::vector<Node> &nodes, const QVariantMap &values, bool severalDiscs)
{
    Expansion expansion;
    for (const Node &node : nodes) {
        switch (node.type) {
        case Node::Type::Text:
            expansion.components.last() += node.text;
            break;
        case Node::Type::Separator:
            expansion.components.append(QString());
            break;
        case Node::Type::Placeholder: {
            std::optional<QString> value;
            for (const Field *field : node.fields) {
                if ((value = valueOf(*field, node.width, values, severalDiscs)))
                    break;
            }
            if (value)
                expansion.hasValue = true;
            else if (const char *unknown = node.fields.front()->unknown)
                value = translated(unknown);
            expansion.components.last() += value.value_or(QString());
            break;
        }
        case Node::Type::Section: {
            const Expansion section = expand(node.children, values, severalDiscs);
            if (section.hasValue) {
                expansion.append(section);
                expansion.hasValue = true;
            }
            break;
        }
        }
    }
    return expansion;
}

//! Why the format's own text cannot make a path, or empty: the literal
//! components a value can never fill in.
QString layoutError(const std::vector<Node> &nodes)
{
    std::vector<Node> flat;
    const std::function<void(const std::vector<Node> &)> flatten = [&](const std::vector<Node> &list) {
        for (const Node &node : list) {
            if (node.type == Node::Type::Section)
                flatten(node.children);
            else
                flat.push_back(node);
        }
    };
    flatten(nodes);
    QStringList literal{QString()};
    QList<bool> filled{false};
    for (const Node &node : flat) {
        if (node.type == Node::Type::Separator) {
            literal.append(QString());
            filled.append(false);
        } else if (node.type == Node::Type::Placeholder) {
            filled.last() = true;
        } else {
            literal.last() += node.text;
        }
    }
    if (flat.empty())
        //: An error in a rename format: the format is empty.
        return QCoreApplication::translate("RenameFormat", "The format is empty.");
    if (flat.front().type == Node::Type::Separator)
        //: An error in a rename format: it must name a place inside the target folder, so it cannot begin with "/".
        return QCoreApplication::translate("RenameFormat", "The format begins with “/”: it names a place inside the target folder.");
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QString component = literal.at(i).trimmed();
        if (filled.at(i))
            continue;
        if (component.isEmpty())
            //: An error in a rename format: two "/" in a row or a "/" at the end leave a folder or file without a name.
            return QCoreApplication::translate("RenameFormat", "The format has a folder or file without a name (“//” or a “/” at the end).");
        if (component == QLatin1String(".") || component == QLatin1String(".."))
            //: An error in a rename format: "." and ".." would leave the target folder or stay in place.
            return QCoreApplication::translate("RenameFormat", "The format has “%1” for a folder; names come from tags or text.").arg(component);
    }
    return QString();
}

}

RenameFormat::RenameFormat(const QString &text)
    : m_text(text)
{
    Parser parser(text);
    std::vector<Node> nodes = parser.parse(false, &m_error);
    if (m_error.isEmpty())
        m_error = layoutError(nodes);
    if (m_error.isEmpty())
        m_nodes = std::make_shared<const std::vector<Node>>(std::move(nodes));
}

QString RenameFormat::defaultText()
{
    return QStringLiteral("%{albumartist|artist}/%{album}[ (%{year})]/[%{multidisc}-]%{track:02} %{title}");
}

QStringList RenameFormat::components(const QVariantMap &values, bool severalDiscs, const QString &extension,
                                     int longestName) const
{
    if (!m_nodes)
        return {};
    //: The name of a renamed file or folder whose tags and format give no text at all.
    const QString untitled = QCoreApplication::translate("RenameFormat", "Untitled");
    QStringList components = expand(*m_nodes, values, severalDiscs).components;
    for (qsizetype i = 0; i < components.size(); ++i) {
        const bool isFileName = i == components.size() - 1;
        const QString suffix = isFileName && !extension.isEmpty() ? QLatin1Char('.') + extension.toLower() : QString();
        components[i] = FileNames::component(components.at(i), suffix, longestName, untitled);
    }
    return components;
}
