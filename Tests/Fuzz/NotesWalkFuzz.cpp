// The records the Notes walk script prints.
#include "FuzzTarget.h"

#include "Connectors/NotesConnector.h"

QUILLORY_FUZZ_TARGET(NotesWalk)
{
    NotesConnector::parse(Fuzz::text(input), Date{790000000.0});
}
