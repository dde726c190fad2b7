-- The writer's own order of the outline, used while the project keeps it. Level 1 rows
-- place Headings, Level 2 rows place each Sub-Heading among its Heading's; a Heading or
-- Sub-Heading without a place comes after the placed ones, by its text. The Level 0 row
-- "Keep My Own Order" says whether the project keeps this order (Position 1) or lists
-- by text (0). The saved queries of the project stay as they are; these sit beside them.

CREATE TABLE OutlineOrder (
    Level    INTEGER NOT NULL,
    Name     TEXT NOT NULL COLLATE NOCASE,
    Position INTEGER NOT NULL,
    PRIMARY KEY (Level, Name)
);

CREATE VIEW qdfSlotsOwnOrder AS
    SELECT s.Slot FROM (SELECT DISTINCT Slot FROM Notes WHERE Slot IS NOT NULL) AS s
    LEFT JOIN OutlineOrder AS h ON h.Level = 1 AND h.Name = s.Slot
    ORDER BY h.Position IS NULL, h.Position, s.Slot;

CREATE VIEW qdfNotesOwnOrder AS
    SELECT n.* FROM Notes AS n
    LEFT JOIN OutlineOrder AS h ON h.Level = 1 AND h.Name = n.Slot
    LEFT JOIN OutlineOrder AS k ON k.Level = 2 AND k.Name = n."Key"
    ORDER BY h.Position IS NULL, h.Position, n.Slot, n."Key" IS NOT NULL, k.Position IS NULL, k.Position, n."Key", n.NoteID;
