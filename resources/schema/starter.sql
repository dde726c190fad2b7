-- Lists a new project starts with; the writer adds note types of their own.
INSERT INTO tblSourceTypes (SourceType) VALUES
    ('Book'), ('Chapter in a book'), ('Journal article'), ('Magazine article'),
    ('Newspaper article'), ('Encyclopedia entry'), ('Web page'), ('Report'),
    ('Thesis'), ('Conference paper'), ('Interview'), ('Lecture'), ('Film or video'),
    ('Sound recording'), ('Letter'), ('Other');

INSERT INTO tblNoteTypes (NoteType) VALUES
    ('Quotation'), ('Paraphrase'), ('Summary'), ('Idea'), ('Fact'), ('Statistic'),
    ('Definition'), ('Argument'), ('Counter-argument'), ('Example'), ('Question'),
    ('Comment');
