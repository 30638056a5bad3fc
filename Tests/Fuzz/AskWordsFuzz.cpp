// The Ask router's word tests: the words of a question, their keys, the app it names and the
// way the words alone choose.
#include "FuzzTarget.h"

#include "Model/Ask/AskBox.h"

QUILLORY_FUZZ_TARGET(AskWords)
{
    const QString question = Fuzz::text(input);
    const QStringList words = AskBox::words(question);
    AskBox::keys(words);
    AskBox::asked(question, words);
    AskBox::names(question);
    AskBox::japanese(question);
    AskBox::byWords(question);
}
