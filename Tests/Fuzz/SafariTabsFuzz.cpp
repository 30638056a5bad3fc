// The tabs Safari's window script answers, as saving tabs to a project reads them.
#include "FuzzTarget.h"

#include "Index/Projects.h"

QUILLORY_FUZZ_TARGET(SafariTabs)
{
    Projects::parseTabs(Fuzz::text(input));
}
