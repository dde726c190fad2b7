-- The tables of a project file. Text that names Headings, Sub-Headings, Link ends and
-- sources compares without regard to letter case (COLLATE NOCASE). Constraints named
-- zls_<field> refuse zero-length strings.

CREATE TABLE Notes (
    NoteID          INTEGER PRIMARY KEY AUTOINCREMENT,
    "Date"          TEXT,               -- ISO 8601 date, YYYY-MM-DD
    SourceShortName TEXT COLLATE NOCASE,
    Slot            TEXT COLLATE NOCASE CONSTRAINT zls_Slot CHECK (Slot <> ''),
    "Key"           TEXT COLLATE NOCASE CONSTRAINT zls_Key CHECK ("Key" <> '') UNIQUE,
    PageReference   TEXT,
    NoteType        TEXT COLLATE NOCASE,
    Footnote        INTEGER DEFAULT 0,  -- -1 true, 0 false
    Note            TEXT,               -- RTF
    TextNote        TEXT                -- the same Note as plain text
);

CREATE TABLE Links (
    KeyFrom TEXT COLLATE NOCASE CONSTRAINT zls_KeyFrom CHECK (KeyFrom <> ''),
    KeyTo   TEXT COLLATE NOCASE CONSTRAINT zls_KeyTo CHECK (KeyTo <> ''),
    UNIQUE (KeyFrom, KeyTo)
);

CREATE TABLE tblSources (
    SourceID        INTEGER PRIMARY KEY AUTOINCREMENT,
    SourceShortName TEXT NOT NULL COLLATE NOCASE UNIQUE,
    SourceType      TEXT,
    Author          TEXT,
    Editor          TEXT,
    Compiler        TEXT,
    Translator      TEXT,
    ArticleTitle    TEXT,
    SourceTitle     TEXT,
    Volumes         TEXT,
    PlacePublished  TEXT,
    Publisher       TEXT,
    YearPublished   TEXT,
    ISBN            TEXT
);

CREATE TABLE tblSourceTypes (
    SourceType TEXT
);

CREATE TABLE tblNoteTypes (
    NoteType TEXT
);

CREATE TABLE tblThesaro (
    TitleID INTEGER PRIMARY KEY AUTOINCREMENT,
    Title   TEXT
);

-- Tables an account may not write (older projects refuse new note types to "User").
CREATE TABLE sysWriteDenied (
    Account   TEXT NOT NULL COLLATE NOCASE,
    TableName TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (Account, TableName)
);
