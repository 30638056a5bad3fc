#pragma once

class DemoState;
class PageArea;

// The scenario checks' requests of a demo run (open an item, scroll to a block, look at a
// file), handed to the page a page area shows. Nothing sets them outside demo runs.
namespace CheckRequests {

// Hands each request made from now on to the page `area` shows, while the area lives. Only a
// change is a request: the values found now are not.
void follow(DemoState &demo, PageArea &area);

} // namespace CheckRequests
