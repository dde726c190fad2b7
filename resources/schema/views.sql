-- The saved queries the program reads through. Headings and Sub-Headings are listed
-- in one order everywhere: by their text, ignoring letter case.

CREATE VIEW qdfSlots AS
    SELECT DISTINCT Slot FROM Notes WHERE Slot IS NOT NULL ORDER BY Slot;

CREATE VIEW qdfKeys AS
    SELECT DISTINCT "Key" FROM Notes WHERE "Key" IS NOT NULL ORDER BY "Key";

CREATE VIEW qdfNotes AS
    SELECT * FROM Notes ORDER BY Slot, "Key", NoteID;

-- A Link is listed under both of its Sub-Headings, so each appears once in each direction.
CREATE VIEW qdfLinks AS
    SELECT KeyFrom AS LinkFrom, KeyTo AS LinkTo FROM Links
    UNION
    SELECT KeyTo, KeyFrom FROM Links
    ORDER BY 1, 2;

CREATE VIEW qdfSources AS
    SELECT SourceShortName FROM tblSources ORDER BY SourceShortName;

-- The essay in outline order. A Heading-only row stands for its Heading only while the
-- Heading has no Sub-Headings; after that it would print an empty section.
CREATE VIEW qdfPrintEssay AS
    SELECT Slot, "Key", SourceShortName, PageReference, NoteType,
           CASE WHEN Footnote <> 0 THEN 'Yes' END AS FNote, TextNote
    FROM Notes AS n
    WHERE "Key" IS NOT NULL
       OR NOT EXISTS (SELECT 1 FROM Notes AS k WHERE k.Slot = n.Slot AND k."Key" IS NOT NULL)
    ORDER BY Slot, "Key", NoteID;
