-- The indexes the program's lookups need: a Heading's Sub-Headings in outline order,
-- and the Links by the Sub-Heading they end at (the unique pair index serves the other
-- end), which also lists every Link both ways round without a sort.
-- They compare as the columns do, ignoring letter case. A project made before they
-- existed gets them when it is opened; an index changes no data.
CREATE INDEX IF NOT EXISTS idxNotesSlot ON Notes (Slot COLLATE NOCASE, "Key" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idxLinksKeyTo ON Links (KeyTo COLLATE NOCASE, KeyFrom COLLATE NOCASE);
