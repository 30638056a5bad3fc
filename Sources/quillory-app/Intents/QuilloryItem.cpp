/*
 * Copies what callers need out of an item; a title of blanks is kept, only an empty one is
 * replaced.
 */
#include "Intents/QuilloryItem.h"

#include "Intents/IntentTexts.h"
#include "Model/Item.h"

QuilloryItem QuilloryItem::from(const Item &item)
{
    return {item.id, item.title.isEmpty() ? IntentTexts::untitled : item.title, appName(item.source)};
}
