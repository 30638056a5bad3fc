#pragma once

#include <QLatin1String>
#include <QString>

#include <optional>

// Uniform type identifiers ("public.jpeg", "com.adobe.pdf") as the other apps' stores name
// files: which identifier a file name extension stands for, and which identifiers conform to
// which. The table holds the types the app's sources meet; an identifier outside it is unknown
// and conforms to nothing.
namespace TypeRegistry {

inline constexpr QLatin1String item{"public.item"};
inline constexpr QLatin1String data{"public.data"};
inline constexpr QLatin1String content{"public.content"};
inline constexpr QLatin1String text{"public.text"};
inline constexpr QLatin1String image{"public.image"};
inline constexpr QLatin1String movie{"public.movie"};
inline constexpr QLatin1String audio{"public.audio"};

// The declared type for a file name extension (without the dot, any letter case) that conforms
// to `conformingTo`; none when no such type is declared.
std::optional<QString> typeForExtension(const QString &extension, const QString &conformingTo = data);

// Whether the identifier is a declared type.
bool isDeclared(const QString &type);

// The first file name extension declared for the type; none for a type without one.
std::optional<QString> preferredExtension(const QString &type);

// Whether `type` is `parent` or descends from it. An undeclared type conforms to nothing.
bool conforms(const QString &type, const QString &parent);

} // namespace TypeRegistry
