-- The Quick Start sample: a small finished project that explains Thesaro ME by being one.
-- Applied to a copy of the template at build time.

INSERT INTO tblThesaro (Title) VALUES ('Thesaro ME Quick Start');

INSERT INTO tblSources (SourceShortName, SourceType, Author, ArticleTitle, SourceTitle, Volumes, PlacePublished, Publisher, YearPublished) VALUES
    ('Guide', 'Book', '{The Thesaro ME team}', NULL, 'Writing from Notes: A Guide to Thesaro ME', NULL, 'Anywhere', 'Thesaro ME', '2026'),
    ('Help', 'Web page', '{The Thesaro ME team}', NULL, 'Thesaro ME Help (Help, Contents or F1)', NULL, NULL, NULL, '2026'),
    ('Writers', 'Journal article', 'A. Writer', 'How Essays Grow from Notes', 'The Notebook', '12', NULL, NULL, '2019');

-- RTF of each Note is made from its plain text below, so the two always agree.
CREATE TEMP TABLE qs (Slot TEXT, "Key" TEXT, Src TEXT, Pages TEXT, Kind TEXT, Foot INTEGER, Body TEXT);
INSERT INTO qs VALUES
 ('1. Getting started', 'What Thesaro ME is for', 'Guide', '1', 'Summary', 0,
  'Thesaro ME turns your notes into an essay. You collect Notes under Sub-Headings, arrange the Sub-Headings under Headings, and when the outline is right, File, Print Essay to File writes every Note out in outline order as your first draft.'),
 ('1. Getting started', 'Headings and Sub-Headings', 'Guide', '2-3', 'Definition', 0,
  'A Heading is a section of your essay. A Sub-Heading is one point inside it, and names exactly one Note. A Sub-Heading must be unique in the whole project, because Links and searches find a Note by its Sub-Heading alone.'),
 ('1. Getting started', 'Reading the status bars', 'Help', NULL, 'Idea', 0,
  'The upper status bar gives hints about what you can do next. The lower one shows the Sub-Heading you are on, and the date and number of its Note appear beside it. Right-click anywhere for a pop-up menu.'),
 ('2. Writing Notes', 'Starting a Note', 'Guide', '5', 'Summary', 0,
  'Choose Data, New Note (Ctrl+N). Type a Heading or pick one from the list, type a new Sub-Heading, then write the Note itself. Save Note (Ctrl+S) stores it with today''s date; Cancel (Ctrl+K) throws the changes away.'),
 ('2. Writing Notes', 'Sources and pages', 'Guide', '6', 'Fact', 1,
  'Every Note can name its source and the pages it came from; the Source list of a Note offers the short names of your sources, which you keep in the Bibliography window (File, Bibliography...). Mark a Note as a footnote with the FNote button.'),
 ('2. Writing Notes', 'Note types', 'Writers', '12', 'Quotation', 0,
  '"Label each note as quotation, paraphrase or your own idea the moment you write it; later you will not remember which is which." The Note Type list offers these and more, and you can add your own.'),
 ('3. Linking ideas', 'Why link Notes', 'Writers', '14-15', 'Argument', 0,
  'Ideas rarely sit under one Heading only. A Link joins two Sub-Headings that belong together, so that from either one you can follow the thread to the other.'),
 ('3. Linking ideas', 'Making a Link', 'Guide', '9', 'Summary', 0,
  'In the Tree View or the Outline View, drag one Sub-Heading onto another to link them; the Link then shows under both. Data, Links... lists and edits the Links of a Sub-Heading, and the Halvion Link Generator in the project chooser links every Sub-Heading that holds a word or phrase.'),
 ('4. Writing the essay out', 'From outline to draft', 'Guide', '20', 'Summary', 0,
  'File, Print Essay to File, To Text File or To HTML File writes the essay in outline order: the title, a table of contents, then each Heading with the Notes of its Sub-Headings, their sources and pages.'),
 ('4. Writing the essay out', 'Keeping your work safe', 'Help', NULL, 'Comment', 0,
  'The Utilities menu backs up a project, compacts it, and repairs a damaged one. Make a backup before large changes.');

INSERT INTO Notes ("Date", SourceShortName, Slot, "Key", PageReference, NoteType, Footnote, Note, TextNote)
SELECT '2026-01-15', Src, Slot, "Key", Pages, Kind, CASE Foot WHEN 0 THEN 0 ELSE -1 END,
       '{\rtf1\ansi\ansicpg1252\deff0\uc1{\fonttbl{\f0\fswiss Arial;}}\f0\fs20 '
         || replace(replace(replace(Body, '\', '\\'), '{', '\{'), '}', '\}') || '}',
       Body
FROM qs;

-- A Heading still waiting for its Sub-Headings.
INSERT INTO Notes (Slot) VALUES ('5. Your own project');

INSERT INTO Links (KeyFrom, KeyTo) VALUES
    ('Headings and Sub-Headings', 'Starting a Note'),
    ('Sources and pages', 'Note types'),
    ('Why link Notes', 'Making a Link'),
    ('What Thesaro ME is for', 'From outline to draft');

DROP TABLE qs;
