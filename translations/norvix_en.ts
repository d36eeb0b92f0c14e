<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="it_IT">
<context>
    <name>Norvix</name>
    <message>
        <source>
Correggere e riprovare: i valori inseriti sono stati mantenuti.</source>
        <translation>
Correct it and try again: the values typed have been kept.</translation>
    </message>
    <message>
        <source>
Variabili d'ambiente:
  %1  la password dei descrittori, quando non è data con --password o --password-file
</source>
        <translation>
Environment variables:
  %1  the descriptors' password, when not given with --password or --password-file
</translation>
    </message>
    <message>
        <source>  norvix
      Senza argomenti apre la dimostrazione: l'editor dei clienti di un piccolo archivio di esempio, creato alla prima esecuzione nella cartella dati dell'utente.
  norvix --help | --version
      Con --lang it|en i testi sono in italiano o in inglese (predefinita: la lingua del sistema).

Ogni comando descrive le sue opzioni con --help (per esempio: norvix edit --help).

</source>
        <translation>  norvix
      Without arguments, opens the demonstration: the customer editor of a small sample archive, made at the first run in the user's data folder.
  norvix --help | --version
      With --lang it|en the texts are in Italian or in English (default: the system's language).

Every command describes its options with --help (for example: norvix edit --help).

</translation>
    </message>
    <message>
        <source>  norvix %1 [opzioni] %2
      %3
</source>
        <translation>  norvix %1 [options] %2
      %3
</translation>
    </message>
    <message>
        <source> (l'editor non si aprirebbe: correggere la riga)</source>
        <translation> (the editor would not open: correct the line)</translation>
    </message>
    <message>
        <source>%1 (%2 righe)</source>
        <translation>%1 (%2 lines)</translation>
    </message>
    <message>
        <source>%1 (non presente nell'editor)</source>
        <translation>%1 (not in the editor)</translation>
    </message>
    <message>
        <source>%1 esiste già: usare --replace per sostituirlo</source>
        <translation>%1 exists already: use --replace to replace it</translation>
    </message>
    <message>
        <source>%1 non corrisponde a nessun record della tabella %2.</source>
        <translation>%1 matches no record of table %2.</translation>
    </message>
    <message>
        <source>%1 non descrive alcun record.</source>
        <translation>%1 describes no record.</translation>
    </message>
    <message>
        <source>%1 non è un database SQLite: i descrittori si scrivono solo in database SQLite</source>
        <translation>%1 is not an SQLite database: descriptors are written to SQLite databases only</translation>
    </message>
    <message>
        <source>%1 non è un database dei descrittori (formato non riconosciuto)</source>
        <translation>%1 is not a descriptor database (format not recognised)</translation>
    </message>
    <message>
        <source>%1 non è un file di database.</source>
        <translation>%1 is not a database file.</translation>
    </message>
    <message>
        <source>%1 problema trovato</source>
        <translation>%1 problem found</translation>
    </message>
    <message>
        <source>%1 problemi trovati</source>
        <translation>%1 problems found</translation>
    </message>
    <message>
        <source>%1 riga</source>
        <translation>%1 row</translation>
    </message>
    <message>
        <source>%1 riga scritta in %2</source>
        <translation>%1 line written to %2</translation>
    </message>
    <message>
        <source>%1 righe</source>
        <translation>%1 rows</translation>
    </message>
    <message>
        <source>%1 righe corrispondono a "%2": sceglierne una dall'elenco.</source>
        <translation>%1 rows match "%2": choose one from the list.</translation>
    </message>
    <message>
        <source>%1 righe scritte in %2</source>
        <translation>%1 lines written to %2</translation>
    </message>
    <message>
        <source>%1 tabella copiata in %2 (%3)</source>
        <translation>%1 table copied to %2 (%3)</translation>
    </message>
    <message>
        <source>%1 tabelle copiate in %2 (%3)</source>
        <translation>%1 tables copied to %2 (%3)</translation>
    </message>
    <message>
        <source>%1 vuole %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message>
        <source>%1, riga %2: %3</source>
        <translation>%1, line %2: %3</translation>
    </message>
    <message>
        <source>%1: %2 di %3 righe</source>
        <translation>%1: %2 of %3 rows</translation>
    </message>
    <message>
        <source>%1: %2 righe</source>
        <translation>%1: %2 rows</translation>
    </message>
    <message>
        <source>%1: già presente</source>
        <translation>%1: already there</translation>
    </message>
    <message>
        <source>%1: indice creato</source>
        <translation>%1: index created</translation>
    </message>
    <message>
        <source>%1: trigger norvix_live installato</source>
        <translation>%1: trigger norvix_live installed</translation>
    </message>
    <message>
        <source>%1: trigger norvix_live tolto</source>
        <translation>%1: trigger norvix_live removed</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>C&amp;ancel</translation>
    </message>
    <message>
        <source>&amp;Chiudi</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>&amp;Conferma</source>
        <translation>&amp;Confirm</translation>
    </message>
    <message>
        <source>&amp;Copia</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Elimina</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Elimina comunque</source>
        <translation>&amp;Delete anyway</translation>
    </message>
    <message>
        <source>&amp;Fine</source>
        <translation>Cl&amp;ose</translation>
    </message>
    <message>
        <source>&amp;Nuovo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Ricarica</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <source>&amp;Ripristina</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>&amp;Sovrascrivi</source>
        <translation>&amp;Overwrite</translation>
    </message>
    <message>
        <source>&amp;Trova</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>&amp;Vedi modifiche</source>
        <translation>&amp;View changes</translation>
    </message>
    <message>
        <source>(dati binari)</source>
        <translation>(binary data)</translation>
    </message>
    <message>
        <source>--key vuole %1 valore (%2)</source>
        <translation>--key wants %1 value (%2)</translation>
    </message>
    <message>
        <source>--key vuole %1 valori separati da virgole (%2)</source>
        <translation>--key wants %1 values separated by commas (%2)</translation>
    </message>
    <message>
        <source>--search vuole il numero di una ricerca, non %1</source>
        <translation>--search needs the number of a search, not %1</translation>
    </message>
    <message>
        <source>--since vuole una data come 2026-12-01, 2026-12-01T10:00 o 01/12/2026, non %1</source>
        <translation>--since wants a date such as 2026-12-01, 2026-12-01T10:00 or 01/12/2026, not %1</translation>
    </message>
    <message>
        <source>: crearne l'indice con %1</source>
        <translation>: create its index with %1</translation>
    </message>
    <message>
        <source>: crearne l'indice con norvix dsc index %1</source>
        <translation>: create its index with norvix dsc index %1</translation>
    </message>
    <message>
        <source>: il database non può avere l'indice che la renderebbe veloce (%1)</source>
        <translation>: the database cannot have the index that would make it fast (%1)</translation>
    </message>
    <message>
        <source>ATTENZIONE !</source>
        <translation>WARNING !</translation>
    </message>
    <message>
        <source>ATTENZIONE!</source>
        <translation>WARNING!</translation>
    </message>
    <message>
        <source>Aggiornato da un altro utente alle %1</source>
        <translation>Updated by another user at %1</translation>
    </message>
    <message>
        <source>Aiuto</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Annullamento in corso...</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>Annulli le modifiche ?</source>
        <translation>Drop the changes?</translation>
    </message>
    <message>
        <source>Apre l'editor del record RECORD e termina quando viene chiuso. Se l'editor non può aprirsi, il motivo è scritto sullo standard error.</source>
        <translation>Opens the editor of record RECORD and ends when it is closed. If the editor cannot open, the reason is written to standard error.</translation>
    </message>
    <message>
        <source>Attendere</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>Attendere qualche istante e riprovare.</source>
        <translation>Wait a moment and try again.</translation>
    </message>
    <message>
        <source>Azione</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>CARTELLA</source>
        <translation>FOLDER</translation>
    </message>
    <message>
        <source>Campo</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>Carica il descrittore di RECORD come farà l'editor (files.dsc o, se manca, dsc.mdb) e lo stampa come oggetto JSON.</source>
        <translation>Loads the descriptor of RECORD as the editor will (files.dsc or, when missing, dsc.mdb) and prints it as a JSON object.</translation>
    </message>
    <message>
        <source>Ce&amp;rca</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>Chiave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Codici di uscita: 0 riuscito; 1 descrittori, record o tabella non trovati; 2 errore (argomenti, file illeggibili, database che non si apre).
</source>
        <translation>Exit codes: 0 success; 1 descriptors, record or table not found; 2 error (arguments, unreadable files, a database that does not open).
</translation>
    </message>
    <message>
        <source>Colonna %1 non presente</source>
        <translation>Column %1 not present</translation>
    </message>
    <message>
        <source>Colonna %1 non trovata nella tabella %2</source>
        <translation>Column %1 not found in table %2</translation>
    </message>
    <message>
        <source>Colonna %1 non trovata nella tabella %2 del %3</source>
        <translation>Column %1 not found in table %2 of the %3</translation>
    </message>
    <message>
        <source>Colonna Line non trovata nella tabella Dsc di %1</source>
        <translation>Column Line not found in table Dsc of %1</translation>
    </message>
    <message>
        <source>Colonne non trovate nella tabella %1: %2.
I campi corrispondenti non possono essere modificati.</source>
        <translation>Columns not found in table %1: %2.
The matching fields cannot be changed.</translation>
    </message>
    <message>
        <source>Confermare o annullare le modifiche prima di cercare.</source>
        <translation>Confirm or cancel the changes before searching.</translation>
    </message>
    <message>
        <source>Confronta i valori inseriti con quelli salvati dall'altro utente</source>
        <translation>Compares the values entered with those the other user saved</translation>
    </message>
    <message>
        <source>Controlla i descrittori sul database vero (tutti i record, o quelli indicati): colonne e tabelle che mancano, tipi che la colonna non può tenere, lunghezze, chiavi, collegamenti, pagine, controlli e ricerche. Esce con 1 se trova problemi.</source>
        <translation>Checks the descriptors against the real database (all records, or those named): missing columns and tables, types a column cannot hold, lengths, keys, lookups, pages, controls and searches. Exits with 1 when it finds problems.</translation>
    </message>
    <message>
        <source>Copia le tabelle di un database Jet (.mdb di Access 97-2003), tutte o quelle indicate, nel database SQLite --db: ogni riga, i tipi delle colonne, le chiavi primarie e gli indici, tutto in una transazione. Esce con 1 se una tabella esiste già nel database (senza --replace) o manca nel file, con 2 se il file non si legge (password errata, file danneggiato): il database resta com'era.</source>
        <translation>Copies the tables of a Jet database (.mdb of Access 97-2003), all of them or those named, into the SQLite database --db: every row, the column types, the primary keys and the indexes, all in one transaction. Exits with 1 when a table exists already in the database (without --replace) or is missing from the file, with 2 when the file cannot be read (wrong password, damaged file): the database stays as it was.</translation>
    </message>
    <message>
        <source>Copia negli appunti i valori inseriti</source>
        <translation>Copies the values typed to the clipboard</translation>
    </message>
    <message>
        <source>Crea l'indice che rende veloce la ricerca per parole nelle descrizioni dei campi collegati dei record (tutti, o quelli indicati) a tabelle di più di %1 righe, dove manca: su SQLite una tabella FTS5 tenuta aggiornata da trigger, su PostgreSQL un indice GIN di pg_trgm. Stampa una riga per indice. Esce con 1 se un record non c'è, con 2 se il database è di sola lettura, non può avere l'indice o la creazione non riesce (ogni indice si crea tutto o niente).</source>
        <translation>Creates, where it is missing, the index that makes the search by words in the descriptions fast, for the linked fields of the records (all of them, or those named) on tables of more than %1 rows: on SQLite an FTS5 table kept up to date by triggers, on PostgreSQL a pg_trgm GIN index. Prints one line per index. Exits with 1 if a record is not there, with 2 if the database is read-only, cannot have the index or the creation fails (each index is made whole or not at all).</translation>
    </message>
    <message>
        <source>DATA</source>
        <translation>DATE</translation>
    </message>
    <message>
        <source>Data ultima modifica</source>
        <translation>Last changed</translation>
    </message>
    <message>
        <source>Database dei descrittori %1 non trovato</source>
        <translation>Descriptor database %1 not found</translation>
    </message>
    <message>
        <source>Database occupato</source>
        <translation>Database busy</translation>
    </message>
    <message>
        <source>Database occupato: un altro utente lo sta aggiornando. Attendere, o annullare: i valori inseriti restano nell'editor.</source>
        <translation>Database busy: another user is updating it. Wait, or cancel: the values typed stay in the editor.</translation>
    </message>
    <message>
        <source>Dopo</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Dsc non trovato</source>
        <translation>Dsc not found</translation>
    </message>
    <message>
        <source>Dsc non trovato in %1</source>
        <translation>Dsc not found in %1</translation>
    </message>
    <message>
        <source>E&amp;sporta…</source>
        <translation>&amp;Export…</translation>
    </message>
    <message>
        <source>Elenco dei record</source>
        <translation>Record list</translation>
    </message>
    <message>
        <source>Elimazione record.</source>
        <translation>Deleting the record.</translation>
    </message>
    <message>
        <source>Elimina il record com'è salvato ora</source>
        <translation>Deletes the record as it is saved now</translation>
    </message>
    <message>
        <source>Elimina riga</source>
        <translation>Delete line</translation>
    </message>
    <message>
        <source>Eliminare le righe selezionate ?</source>
        <translation>Delete the selected lines?</translation>
    </message>
    <message>
        <source>Eliminato</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>Errore n° %1 - %2</source>
        <translation>Error no. %1 - %2</translation>
    </message>
    <message>
        <source>Esporta</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Esportate %1 righe</source>
        <translation>Exported %1 rows</translation>
    </message>
    <message>
        <source>Esportazione annullata</source>
        <translation>Export cancelled</translation>
    </message>
    <message>
        <source>Esportazione in corso…</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>FILE.mdb [TABELLA...]</source>
        <translation>FILE.mdb [TABLE...]</translation>
    </message>
    <message>
        <source>Gli indirizzi %1:// non sono supportati (ammessi: sqlite://, postgresql://).</source>
        <translation>%1:// addresses are not supported (allowed: sqlite://, postgresql://).</translation>
    </message>
    <message>
        <source>Host, Server e Port non valgono per un file SQLite: per un server indicare Driver=postgresql.</source>
        <translation>Host, Server and Port do not apply to an SQLite file: for a server give Driver=postgresql.</translation>
    </message>
    <message>
        <source>I campi %1 sono obbligatori: il database non accetta valori vuoti.</source>
        <translation>Fields %1 are required: the database does not accept empty values.</translation>
    </message>
    <message>
        <source>I campi (%1) sono campi univoci dell'indice di questo archivio. Esiste già un indice composto da questi valori. Provare a cambiare uno o più valori.</source>
        <translation>Fields (%1) are unique fields of this archive's index. An index made of these values exists already. Try changing one or more values.</translation>
    </message>
    <message>
        <source>I valori dei campi %1 non rispettano un vincolo di controllo del database%2.</source>
        <translation>The values of fields %1 do not satisfy a check constraint of the database%2.</translation>
    </message>
    <message>
        <source>I valori inseriti sono stati mantenuti: premere Conferma per salvarli.</source>
        <translation>The values typed have been kept: press Confirm to save them.</translation>
    </message>
    <message>
        <source>Il %1 non esiste</source>
        <translation>The %1 does not exist</translation>
    </message>
    <message>
        <source>Il %1 non è un file</source>
        <translation>The %1 is not a file</translation>
    </message>
    <message>
        <source>Il %1 non è un file Jet valido</source>
        <translation>The %1 is not a valid Jet file</translation>
    </message>
    <message>
        <source>Il %1 è protetto da password</source>
        <translation>The %1 is protected by a password</translation>
    </message>
    <message>
        <source>Il %1 è troncato o danneggiato</source>
        <translation>The %1 is truncated or damaged</translation>
    </message>
    <message>
        <source>Il campo %1 accetta al massimo %2 caratteri: il testo in eccesso non è stato inserito.</source>
        <translation>Field %1 takes at most %2 characters: the excess text was not entered.</translation>
    </message>
    <message>
        <source>Il campo %1 della riga %2 non può essere salvato: %3</source>
        <translation>Field %1 of line %2 cannot be saved: %3</translation>
    </message>
    <message>
        <source>Il campo %1 della riga %2 è inesatto o mancante</source>
        <translation>Field %1 of line %2 is wrong or missing</translation>
    </message>
    <message>
        <source>Il campo %1 non può essere salvato: %2</source>
        <translation>Field %1 cannot be saved: %2</translation>
    </message>
    <message>
        <source>Il campo %1 è inesatto o mancante</source>
        <translation>Field %1 is wrong or missing</translation>
    </message>
    <message>
        <source>Il campo %1 è obbligatorio: il database non accetta un valore vuoto.</source>
        <translation>Field %1 is required: the database does not accept an empty value.</translation>
    </message>
    <message>
        <source>Il campo '%1' è inesatto o mancante</source>
        <translation>Field '%1' is wrong or missing</translation>
    </message>
    <message>
        <source>Il codice inserito è già esistente</source>
        <translation>The code entered exists already</translation>
    </message>
    <message>
        <source>Il database %1 non esiste</source>
        <translation>Database %1 does not exist</translation>
    </message>
    <message>
        <source>Il database %1 non esiste.</source>
        <translation>Database %1 does not exist.</translation>
    </message>
    <message>
        <source>Il database %1 può essere solo letto: l'editor è aperto in sola lettura.</source>
        <translation>Database %1 can only be read: the editor is open read-only.</translation>
    </message>
    <message>
        <source>Il database %1 è stato eliminato o sostituito dopo l'apertura dell'editor: la modifica non è stata salvata e i valori inseriti sono stati mantenuti. Chiudere l'editor e riaprirlo sul database attuale.</source>
        <translation>Database %1 was deleted or replaced after the editor opened it: the change was not saved and the values typed have been kept. Close the editor and open it again on the current database.</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 non è sigillato: con una password si leggono solo database protetti da quella password</source>
        <translation>Descriptor database %1 is not sealed: with a password only databases protected by that password are read</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 è danneggiato: dati di protezione mancanti</source>
        <translation>Descriptor database %1 is damaged: protection data missing</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 è danneggiato: dati di protezione non validi</source>
        <translation>Descriptor database %1 is damaged: protection data not valid</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 è protetto da password</source>
        <translation>Descriptor database %1 is protected by a password</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 è stato alterato: %2</source>
        <translation>Descriptor database %1 was altered: %2</translation>
    </message>
    <message>
        <source>Il database ha rifiutato il record: %1</source>
        <translation>The database refused the record: %1</translation>
    </message>
    <message>
        <source>Il database è aperto in sola lettura: nessuna modifica può essere salvata.</source>
        <translation>The database is open read-only: no change can be saved.</translation>
    </message>
    <message>
        <source>Il database è occupato da un altro utente</source>
        <translation>The database is busy with another user</translation>
    </message>
    <message>
        <source>Il dettaglio %1 mostra il record %2, che non è descritto in %3.</source>
        <translation>Detail %1 shows record %2, which is not described in %3.</translation>
    </message>
    <message>
        <source>Il disco del database è pieno</source>
        <translation>The database's disk is full</translation>
    </message>
    <message>
        <source>Il driver "%1" non è riconosciuto (ammessi: sqlite, postgresql, odbc o il nome di un driver Qt come QSQLITE).</source>
        <translation>Driver "%1" is not recognised (allowed: sqlite, postgresql, odbc or the name of a Qt driver such as QSQLITE).</translation>
    </message>
    <message>
        <source>Il driver di database %1 non è disponibile.</source>
        <translation>Database driver %1 is not available.</translation>
    </message>
    <message>
        <source>Il file %1 non esiste</source>
        <translation>File %1 does not exist</translation>
    </message>
    <message>
        <source>Il file %1 non è un database SQLite leggibile: %2</source>
        <translation>File %1 is not a readable SQLite database: %2</translation>
    </message>
    <message>
        <source>Il file %1 non è un database SQLite.</source>
        <translation>File %1 is not an SQLite database.</translation>
    </message>
    <message>
        <source>Il file %1 non è un database: è vuoto.</source>
        <translation>File %1 is not a database: it is empty.</translation>
    </message>
    <message>
        <source>Il file %1 è un database Jet di una versione precedente e non può essere modificato: convertirlo in un database SQLite.</source>
        <translation>File %1 is a Jet database of an older version and cannot be changed: convert it to an SQLite database.</translation>
    </message>
    <message>
        <source>Il nome del database PostgreSQL "%1" supera i %2 byte ammessi.</source>
        <translation>PostgreSQL database name "%1" exceeds the %2 bytes allowed.</translation>
    </message>
    <message>
        <source>Il nome dell'host "%1" non è valido.</source>
        <translation>Host name "%1" is not valid.</translation>
    </message>
    <message>
        <source>Il nome utente PostgreSQL supera i %1 byte ammessi.</source>
        <translation>PostgreSQL user name exceeds the %1 bytes allowed.</translation>
    </message>
    <message>
        <source>Il provider "%1" non è supportato: indicare un file SQLite, PostgreSQL o ODBC.</source>
        <translation>Provider "%1" is not supported: give an SQLite, PostgreSQL or ODBC file.</translation>
    </message>
    <message>
        <source>Il record %1 non è descritto in %2.</source>
        <translation>Record %1 is not described in %2.</translation>
    </message>
    <message>
        <source>Il record corrente è stato modificato. Abbandoni le modifiche ?</source>
        <translation>The current record has been changed. Drop the changes?</translation>
    </message>
    <message>
        <source>Il record mostrato non è più quello della storia: nessun valore ripristinato.</source>
        <translation>The record shown is no longer the one of the history: no value restored.</translation>
    </message>
    <message>
        <source>Il record non rispetta un vincolo di controllo del database%1.</source>
        <translation>The record does not satisfy a check constraint of the database%1.</translation>
    </message>
    <message>
        <source>Il record è stato eliminato da un altro utente</source>
        <translation>The record was deleted by another user</translation>
    </message>
    <message>
        <source>Il record è stato eliminato da un altro utente. Salvarlo di nuovo come nuovo record?</source>
        <translation>The record was deleted by another user. Save it again as a new record?</translation>
    </message>
    <message>
        <source>Il record è stato modificato da un altro utente</source>
        <translation>The record was changed by another user</translation>
    </message>
    <message>
        <source>Il recordset è aperto in sola lettura</source>
        <translation>The recordset is open read-only</translation>
    </message>
    <message>
        <source>Il server del database ha interrotto l'operazione perché superava il tempo massimo consentito</source>
        <translation>The database server stopped the operation because it took longer than the time allowed</translation>
    </message>
    <message>
        <source>Il server del database non è raggiungibile: nulla è stato modificato e quanto inserito è stato mantenuto. Riprovare quando il server sarà di nuovo disponibile.</source>
        <translation>The database server cannot be reached: nothing was changed and what was entered was kept. Try again when the server is available again.</translation>
    </message>
    <message>
        <source>Il valore "%1" non è valido per %2</source>
        <translation>Value "%1" is not valid for %2</translation>
    </message>
    <message>
        <source>Il valore "%1" non è valido per la colonna %2</source>
        <translation>Value "%1" is not valid for column %2</translation>
    </message>
    <message>
        <source>Il valore del campo %1</source>
        <translation>The value of field %1</translation>
    </message>
    <message>
        <source>Il valore del campo %1 non rispetta un vincolo di controllo del database%2.</source>
        <translation>The value of field %1 does not satisfy a check constraint of the database%2.</translation>
    </message>
    <message>
        <source>Il valore di uno dei campi immessi è di tipo univoco ed è
già presente nel database. Modificare il valore e riprovare.</source>
        <translation>The value of one of the fields entered is unique and is
already in the database. Change the value and try again.</translation>
    </message>
    <message>
        <source>Il valore massimo "%1" della colonna %2 non è un numero</source>
        <translation>The greatest value "%1" of column %2 is not a number</translation>
    </message>
    <message>
        <source>Il valore per la colonna %1 contiene il carattere nullo (NUL), che non può essere salvato</source>
        <translation>The value for column %1 holds the null character (NUL), which cannot be saved</translation>
    </message>
    <message>
        <source>Impossibile aprire %1</source>
        <translation>Cannot open %1</translation>
    </message>
    <message>
        <source>Impossibile aprire %1: %2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>Impossibile aprire il %1: %2</source>
        <translation>Cannot open the %1: %2</translation>
    </message>
    <message>
        <source>Impossibile aprire il database %1: %2</source>
        <translation>Cannot open database %1: %2</translation>
    </message>
    <message>
        <source>Impossibile aprire il database dei descrittori %1: %2</source>
        <translation>Cannot open descriptor database %1: %2</translation>
    </message>
    <message>
        <source>Impossibile creare l'indice %1 della tabella %2</source>
        <translation>Cannot create index %1 of table %2</translation>
    </message>
    <message>
        <source>Impossibile creare la tabella %1</source>
        <translation>Cannot create table %1</translation>
    </message>
    <message>
        <source>Impossibile eliminare il record: altri record vi fanno riferimento.</source>
        <translation>Cannot delete the record: other records refer to it.</translation>
    </message>
    <message>
        <source>Impossibile eliminare il record: record della tabella %1 vi fanno riferimento.</source>
        <translation>Cannot delete the record: records of table %1 refer to it.</translation>
    </message>
    <message>
        <source>Impossibile esportare in %1: %2</source>
        <translation>Cannot export to %1: %2</translation>
    </message>
    <message>
        <source>Impossibile inizializzare la libreria crittografica</source>
        <translation>Cannot initialise the cryptographic library</translation>
    </message>
    <message>
        <source>Impossibile leggere %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere il %1: codifica del testo %2 non supportata</source>
        <translation>Cannot read the %1: text encoding %2 not supported</translation>
    </message>
    <message>
        <source>Impossibile leggere il %1: file danneggiato o formato non supportato</source>
        <translation>Cannot read the %1: damaged file or format not supported</translation>
    </message>
    <message>
        <source>Impossibile leggere il %1: file danneggiato o troncato</source>
        <translation>Cannot read the %1: damaged or truncated file</translation>
    </message>
    <message>
        <source>Impossibile leggere il %1: il file è danneggiato oppure è protetto da password (i database ACE protetti da password sono cifrati e non possono essere letti)</source>
        <translation>Cannot read the %1: the file is damaged or protected by a password (password-protected ACE databases are encrypted and cannot be read)</translation>
    </message>
    <message>
        <source>Impossibile leggere il file della password %1: %2</source>
        <translation>Cannot read password file %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere il file di database %1: %2.</source>
        <translation>Cannot read database file %1: %2.</translation>
    </message>
    <message>
        <source>Impossibile leggere la struttura del database: %1</source>
        <translation>Cannot read the structure of the database: %1</translation>
    </message>
    <message>
        <source>Impossibile leggere la struttura della tabella %1: %2</source>
        <translation>Cannot read the structure of table %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere la tabella %1 nel %2: file danneggiato o troncato</source>
        <translation>Cannot read table %1 in the %2: damaged or truncated file</translation>
    </message>
    <message>
        <source>Impossibile leggere la tabella Dsc di %1: %2</source>
        <translation>Cannot read table Dsc of %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere le colonne della tabella %1: %2</source>
        <translation>Cannot read the columns of table %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere le righe della tabella %1: %2</source>
        <translation>Cannot read the rows of table %1: %2</translation>
    </message>
    <message>
        <source>Impossibile preparare il database %1 (%2): %3</source>
        <translation>Cannot prepare database %1 (%2): %3</translation>
    </message>
    <message>
        <source>Impossibile scrivere %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>Impossibile scrivere %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>Impossibile scrivere il database dei descrittori %1: %2</source>
        <translation>Cannot write descriptor database %1: %2</translation>
    </message>
    <message>
        <source>Impossibile scrivere la riga %1 della tabella %2</source>
        <translation>Cannot write row %1 of table %2</translation>
    </message>
    <message>
        <source>Impossibile scrivere la tabella %1</source>
        <translation>Cannot write table %1</translation>
    </message>
    <message>
        <source>Impossibile trovare la riga da aggiornare. Alcuni valori potrebbero essere stati modificati dall'ultima lettura.</source>
        <translation>Cannot find the row to update. Some values may have been changed since the last read.</translation>
    </message>
    <message>
        <source>Impossibile visualizzare l'editor</source>
        <translation>Cannot show the editor</translation>
    </message>
    <message>
        <source>In attesa della risposta del database %1. Annulla interrompe l'operazione: i valori inseriti restano nell'editor.</source>
        <translation>Waiting for the answer of database %1. Cancel stops the operation: the values typed stay in the editor.</translation>
    </message>
    <message>
        <source>Incontrata  tipo control non prevista: %1.
Per il campo: %2</source>
        <translation>Unexpected control type: %1.
For the field: %2</translation>
    </message>
    <message>
        <source>Indice della tabella %1 non trovato.</source>
        <translation>Index of table %1 not found.</translation>
    </message>
    <message>
        <source>Inserisce di nuovo il record con i valori inseriti</source>
        <translation>Inserts the record again with the values typed</translation>
    </message>
    <message>
        <source>Inserito</source>
        <translation>Inserted</translation>
    </message>
    <message>
        <source>L'errore verificatosi potrebbe rendere instabile l'applicazione.
Vuoi terminare l'editor di record ?</source>
        <translation>The error that occurred could make the application unstable.
Do you want to end the record editor?</translation>
    </message>
    <message>
        <source>L'indirizzo sqlite:// non indica alcun file.</source>
        <translation>The sqlite:// address names no file.</translation>
    </message>
    <message>
        <source>L'opzione "%1" non è ammessa con il driver %2 (opzioni ammesse: %3).</source>
        <translation>Option "%1" is not allowed with driver %2 (allowed options: %3).</translation>
    </message>
    <message>
        <source>L'opzione "%1" non è ammessa: il driver %2 non accetta opzioni.</source>
        <translation>Option "%1" is not allowed: driver %2 takes no options.</translation>
    </message>
    <message>
        <source>L'opzione %1 compare più volte.</source>
        <translation>Option %1 appears more than once.</translation>
    </message>
    <message>
        <source>La chiave "%1" non è ammessa nella stringa di connessione (ammesse: Driver, Database, Data Source, Host, Server, Port, User Id, User, UID, Password, PWD, Options).</source>
        <translation>The key "%1" is not allowed in the connection string (allowed: Driver, Database, Data Source, Host, Server, Port, User Id, User, UID, Password, PWD, Options).</translation>
    </message>
    <message>
        <source>La chiave %1 compare più volte nella stringa di connessione.</source>
        <translation>Key %1 appears more than once in the connection string.</translation>
    </message>
    <message>
        <source>La colonna %1 della tabella %2 del %3 non è di tipo testo</source>
        <translation>Column %1 of table %2 of the %3 is not a text column</translation>
    </message>
    <message>
        <source>La combinazione dei campi %1</source>
        <translation>The combination of fields %1</translation>
    </message>
    <message>
        <source>La connessione al database non è aperta</source>
        <translation>The connection to the database is not open</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta durante il salvataggio e ora non si può sapere se la modifica è stata salvata. </source>
        <translation>The connection to the database broke during the save and whether the change was saved cannot be known now. </translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta durante il salvataggio, ma la modifica risulta salvata.</source>
        <translation>The connection to the database broke during the save, but the change turns out saved.</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta durante il salvataggio: la modifica non è stata salvata. </source>
        <translation>The connection to the database broke during the save: the change was not saved. </translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta durante il salvataggio: non si sa se la modifica è stata salvata.</source>
        <translation>The connection to the database broke during the save: whether the change was saved is not known.</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta e ora non si può sapere se il record è stato eliminato.</source>
        <translation>The connection to the database broke and whether the record was deleted cannot be known now.</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta, ma il record risulta eliminato.</source>
        <translation>The connection to the database broke, but the record was deleted.</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta: il record non è stato eliminato.</source>
        <translation>The connection to the database broke: the record was not deleted.</translation>
    </message>
    <message>
        <source>La pagina %1 non esiste: le pagine vanno da 1 a %2.</source>
        <translation>Page %1 does not exist: pages go from 1 to %2.</translation>
    </message>
    <message>
        <source>La porta "%1" non è valida.</source>
        <translation>Port "%1" is not valid.</translation>
    </message>
    <message>
        <source>La ricerca %1 non esiste per %2.</source>
        <translation>Search %1 does not exist for %2.</translation>
    </message>
    <message>
        <source>La riga %1 non può essere salvata: %2</source>
        <translation>Line %1 cannot be saved: %2</translation>
    </message>
    <message>
        <source>La riga corrente è stata eliminata</source>
        <translation>The current row was deleted</translation>
    </message>
    <message>
        <source>La riga del segnalibro non esiste più</source>
        <translation>The bookmarked row no longer exists</translation>
    </message>
    <message>
        <source>La riga non appartiene più a questo record.</source>
        <translation>The line no longer belongs to this record.</translation>
    </message>
    <message>
        <source>La riga non esiste più: un altro utente l'ha eliminata.</source>
        <translation>The line no longer exists: another user deleted it.</translation>
    </message>
    <message>
        <source>La storia del record non può essere letta: %1</source>
        <translation>The record's history cannot be read: %1</translation>
    </message>
    <message>
        <source>La storia delle modifiche non può essere scritta (%1): nulla è stato salvato né eliminato e i valori inseriti sono stati mantenuti.</source>
        <translation>The history of changes cannot be written (%1): nothing was saved or deleted, and the values entered were kept.</translation>
    </message>
    <message>
        <source>La stringa di connessione con Provider non indica il file (Data Source).</source>
        <translation>The connection string with Provider names no file (Data Source).</translation>
    </message>
    <message>
        <source>La stringa di connessione contiene il carattere nullo (NUL).</source>
        <translation>The connection string holds the null character (NUL).</translation>
    </message>
    <message>
        <source>La stringa di connessione contiene un elemento non valido dopo la password: una password che contiene ';' va racchiusa tra virgolette.</source>
        <translation>The connection string holds a part that is not valid after the password: a password that holds ';' must be enclosed in quotes.</translation>
    </message>
    <message>
        <source>La stringa di connessione contiene un elemento senza '=' (elemento %1).</source>
        <translation>The connection string holds a part without '=' (part %1).</translation>
    </message>
    <message>
        <source>La stringa di connessione contiene un valore senza nome (elemento %1).</source>
        <translation>The connection string holds a value without a name (part %1).</translation>
    </message>
    <message>
        <source>La stringa di connessione non indica il file SQLite (Database).</source>
        <translation>The connection string names no SQLite file (Database).</translation>
    </message>
    <message>
        <source>La stringa di connessione non è nella forma chiave=valore né un indirizzo sqlite:// o postgresql://: per un file SQLite indicare Database=FILE o sqlite:///FILE.</source>
        <translation>The connection string is neither in the form key=value nor an sqlite:// or postgresql:// address: for an SQLite file give Database=FILE or sqlite:///FILE.</translation>
    </message>
    <message>
        <source>La tabella %1 esiste già in %2: usare --replace per sostituirla</source>
        <translation>Table %1 exists already in %2: use --replace to replace it</translation>
    </message>
    <message>
        <source>La tabella %1 non c'è in %2</source>
        <translation>Table %1 is not in %2</translation>
    </message>
    <message>
        <source>La tabella %1 non ha colonne leggibili</source>
        <translation>Table %1 has no readable columns</translation>
    </message>
    <message>
        <source>La tabella %1 non ha una chiave per ordinare e ritrovare le righe</source>
        <translation>Table %1 has no key to order and find its rows</translation>
    </message>
    <message>
        <source>Le modifiche registrate di questo record (Ctrl+H)</source>
        <translation>The recorded changes of this record (Ctrl+H)</translation>
    </message>
    <message>
        <source>Liberare spazio sul disco e riprovare.</source>
        <translation>Free some disk space and try again.</translation>
    </message>
    <message>
        <source>Memoria insufficiente per derivare la chiave dei descrittori</source>
        <translation>Not enough memory to derive the descriptors' key</translation>
    </message>
    <message>
        <source>Modificato</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>Modifiche di un altro utente</source>
        <translation>Another user's changes</translation>
    </message>
    <message>
        <source>Mostra File</source>
        <translation>Show File</translation>
    </message>
    <message>
        <source>Mostra il record com'è salvato ora; i valori inseriti si perdono</source>
        <translation>Shows the record as it is saved now; the values typed are lost</translation>
    </message>
    <message>
        <source>NOME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// l'indirizzo IPv6 non è valido.</source>
        <translation>In the postgresql:// address the IPv6 address is not valid.</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// l'indirizzo IPv6 è seguito da testo non valido.</source>
        <translation>In the postgresql:// address the IPv6 address is followed by text that is not valid.</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// la porta non è un numero tra 1 e 65535 (forma: postgresql://utente:password@host:porta/database).</source>
        <translation>In the postgresql:// address the port is not a number between 1 and 65535 (form: postgresql://user:password@host:port/database).</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// manca la ']' che chiude l'indirizzo IPv6.</source>
        <translation>In the postgresql:// address the ']' closing the IPv6 address is missing.</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// un indirizzo IPv6 va scritto tra parentesi quadre.</source>
        <translation>In the postgresql:// address an IPv6 address must be written in square brackets.</translation>
    </message>
    <message>
        <source>Nella stringa di connessione il valore di %1 apre %2 senza chiuderlo.</source>
        <translation>In the connection string the value of %1 opens %2 without closing it.</translation>
    </message>
    <message>
        <source>Nella stringa di connessione il valore di %1 prosegue dopo %2.</source>
        <translation>In the connection string the value of %1 goes on after %2.</translation>
    </message>
    <message>
        <source>Nessun database indicato: la stringa di connessione è vuota e manca il nome del database.</source>
        <translation>No database given: the connection string is empty and the database name is missing.</translation>
    </message>
    <message>
        <source>Nessun record aperto</source>
        <translation>No record open</translation>
    </message>
    <message>
        <source>Nessuna modifica registrata per questo record.</source>
        <translation>No change recorded for this record.</translation>
    </message>
    <message>
        <source>Nessuna riga corrente</source>
        <translation>No current row</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Nome non valido per una tabella o una colonna: "%1"</source>
        <translation>Name not valid for a table or a column: "%1"</translation>
    </message>
    <message>
        <source>Non ci sono altre righe dopo l'ultima</source>
        <translation>There are no more rows after the last one</translation>
    </message>
    <message>
        <source>Non ci sono altre righe prima della prima</source>
        <translation>There are no more rows before the first one</translation>
    </message>
    <message>
        <source>Non ripristinati, perché non modificabili: %1.</source>
        <translation>Not restored, as they cannot be edited: %1.</translation>
    </message>
    <message>
        <source>Operazione annullata: il database %1 non ha risposto in tempo e nulla è stato modificato. I valori inseriti sono stati mantenuti.</source>
        <translation>Operation cancelled: database %1 did not answer in time and nothing was changed. The values typed have been kept.</translation>
    </message>
    <message>
        <source>Pagina </source>
        <translation>Page </translation>
    </message>
    <message>
        <source>Password errata per il %1</source>
        <translation>Wrong password for the %1</translation>
    </message>
    <message>
        <source>Password errata per il database dei descrittori %1</source>
        <translation>Wrong password for descriptor database %1</translation>
    </message>
    <message>
        <source>Per chiave</source>
        <translation>By key</translation>
    </message>
    <message>
        <source>Più di %1 righe corrispondono a "%2": sceglierne una dall'elenco o scrivere di più.</source>
        <translation>More than %1 rows match "%2": choose one from the list or type more.</translation>
    </message>
    <message>
        <source>PostgreSQL "%1" su %2</source>
        <translation>PostgreSQL "%1" on %2</translation>
    </message>
    <message>
        <source>Prima</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>Quando</source>
        <translation>When</translation>
    </message>
    <message>
        <source>RECORD [TESTO...]</source>
        <translation>RECORD [TEXT...]</translation>
    </message>
    <message>
        <source>Record di %1:</source>
        <translation>Records of %1:</translation>
    </message>
    <message>
        <source>Record di sistema. Impossibile elimarlo.</source>
        <translation>System record. It cannot be deleted.</translation>
    </message>
    <message>
        <source>Record modificato da un altro utente</source>
        <translation>Record changed by another user</translation>
    </message>
    <message>
        <source>Ricerca</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Ricerca in corso…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>Ricerca non riuscita</source>
        <translation>Search failed</translation>
    </message>
    <message>
        <source>Rimette nei campi i valori "Prima" delle righe scelte; si salva con Conferma</source>
        <translation>Puts the "Before" values of the lines chosen back into the fields; Confirm saves them</translation>
    </message>
    <message>
        <source>Riprovare più tardi.</source>
        <translation>Try again later.</translation>
    </message>
    <message>
        <source>S&amp;toria</source>
        <translation>&amp;History</translation>
    </message>
    <message>
        <source>SQLite è senza FTS5</source>
        <translation>SQLite is built without FTS5</translation>
    </message>
    <message>
        <source>STORIA vuole 1 (attiva) o 0 (spenta), non "%1"</source>
        <translation>STORIA takes 1 (on) or 0 (off), not "%1"</translation>
    </message>
    <message>
        <source>Scegli il record</source>
        <translation>Choose the record</translation>
    </message>
    <message>
        <source>Scrive i campi cambiati sopra il record salvato ora</source>
        <translation>Writes the changed fields over the record saved now</translation>
    </message>
    <message>
        <source>Scrive le righe di FILE.dsc nel database SQLite dei descrittori DB (creandolo), cifrate se si indica una password.</source>
        <translation>Writes the lines of FILE.dsc into the SQLite descriptor database DB (creating it), sealed when a password is given.</translation>
    </message>
    <message>
        <source>Segnalibro non valido</source>
        <translation>Bookmark not valid</translation>
    </message>
    <message>
        <source>Seleziona un file</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>Sicuro di voler eliminare
il record ?</source>
        <translation>Are you sure you want to delete
the record?</translation>
    </message>
    <message>
        <source>Stampa la storia delle righe di RECORD, dalla più recente: chi le ha inserite, modificate o eliminate, quando e con quali valori, una riga per campo con le colonne separate da tabulazioni. Con --dsc RECORD è un record dei descrittori, che danno la tabella, la chiave, le didascalie e i formati; senza, RECORD è la tabella e la chiave è la sua chiave primaria. Il database è letto e mai scritto. Esce con 1 se non c'è storia.</source>
        <translation>Prints the history of the rows of RECORD, newest first: who inserted, changed or deleted them, when and with which values, one line per field with the columns separated by tabs. With --dsc RECORD is a record of the descriptors, which give the table, the key, the captions and the pictures; without it, RECORD is the table and the key is its primary key. The database is read and never written. Exits with 1 when there is no history.</translation>
    </message>
    <message>
        <source>Stampa le righe di un database dei descrittori (SQLite o Jet).</source>
        <translation>Prints the lines of a descriptor database (SQLite or Jet).</translation>
    </message>
    <message>
        <source>Stampa un files.dsc fatto dal database per le tabelle indicate, o per tutte le tabelle dell'utente: un record per tabella, un campo per colonna (AUTOINC per una chiave che il database numera), la chiave primaria, le chiavi esterne come campi collegati, una ricerca per ogni tabella. Esce con 1 se una tabella non esiste.</source>
        <translation>Prints a files.dsc made from the database for the tables named, or for all the user's tables: a record per table, a field per column (AUTOINC for a key the database numbers), the primary key, the foreign keys as lookup fields, a search for every table. Exits with 1 when a table does not exist.</translation>
    </message>
    <message>
        <source>Storia - %1</source>
        <translation>History - %1</translation>
    </message>
    <message>
        <source>Su PostgreSQL crea su ogni TABELLA il trigger norvix_live (e la funzione norvix_live_notify) che avvisa gli editor aperti delle modifiche fatte da qualunque programma, non solo da Norvix. Esce con 2 se una tabella non esiste: allora nulla è cambiato.</source>
        <translation>On PostgreSQL, creates on each TABLE the trigger norvix_live (and the function norvix_live_notify) that tells the open editors of the changes made by any program, not only by Norvix. Exits with 2 if a table does not exist: then nothing has changed.</translation>
    </message>
    <message>
        <source>Su PostgreSQL toglie da ogni TABELLA il trigger norvix_live (e la funzione norvix_live_notify quando nessun trigger la usa più). Esce con 2 se una tabella non esiste: allora nulla è cambiato.</source>
        <translation>On PostgreSQL, removes from each TABLE the trigger norvix_live (and the function norvix_live_notify when no trigger uses it any more). Exits with 2 if a table does not exist: then nothing has changed.</translation>
    </message>
    <message>
        <source>Su SQLite e ODBC gli editor controllano da sé, a intervalli regolari, le modifiche degli altri: non c'è nulla da installare.</source>
        <translation>On SQLite and ODBC the editors check for others' changes by themselves, at regular intervals: there is nothing to install.</translation>
    </message>
    <message>
        <source>Sì</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>T&amp;utti</source>
        <translation>A&amp;ll</translation>
    </message>
    <message>
        <source>TABELLA...</source>
        <translation>TABLE...</translation>
    </message>
    <message>
        <source>Tabella %1 non trovata nel %2</source>
        <translation>Table %1 not found in the %2</translation>
    </message>
    <message>
        <source>Tabella %1 non trovata nel database</source>
        <translation>Table %1 not found in the database</translation>
    </message>
    <message>
        <source>Tabella Dsc non trovata nel database dei descrittori %1</source>
        <translation>Table Dsc not found in descriptor database %1</translation>
    </message>
    <message>
        <source>Tasti dell'editor:

Ctrl+S	conferma la riga, come "Conferma"
Ctrl+N	inizia una riga nuova, come "Nuovo"
Ctrl+F	mostra il pannello di ricerca (Invio cerca, Esc torna all'elenco intero)
F2	in un campo collegato, apre l'editor della tabella collegata
Esc	chiude l'editor
F1	questo aiuto</source>
        <translation>Editor keys:

Ctrl+S	confirms the row, as "Confirm" does
Ctrl+N	starts a new row, as "New" does
Ctrl+F	shows the search panel (Enter searches, Esc goes back to the whole list)
F2	in a lookup field, opens the editor of the linked table
Esc	closes the editor
F1	this help</translation>
    </message>
    <message>
        <source>Tipo di ricerca sconosciuto per %1: %2</source>
        <translation>Unknown search type for %1: %2</translation>
    </message>
    <message>
        <source>Trovati %1</source>
        <translation>Found %1</translation>
    </message>
    <message>
        <source>Un altro utente ha eliminato questo record dopo che è stato letto: le modifiche non sono state salvate.</source>
        <translation>Another user deleted this record after it was read: the changes were not saved.</translation>
    </message>
    <message>
        <source>Un altro utente ha eliminato questo record: le modifiche non sono state salvate.</source>
        <translation>Another user deleted this record: the changes were not saved.</translation>
    </message>
    <message>
        <source>Un altro utente ha modificato la riga %1: le modifiche non sono state salvate.</source>
        <translation>Another user changed line %1: the changes were not saved.</translation>
    </message>
    <message>
        <source>Un altro utente ha modificato questo record dopo che è stato letto: il record non è stato eliminato.</source>
        <translation>Another user changed this record after it was read: the record was not deleted.</translation>
    </message>
    <message>
        <source>Un altro utente ha modificato questo record dopo che è stato letto: le modifiche non sono state salvate.</source>
        <translation>Another user changed this record after it was read: the changes were not saved.</translation>
    </message>
    <message>
        <source>Un altro utente ha modificato questo record: le modifiche non sono state salvate.</source>
        <translation>Another user changed this record: the changes were not saved.</translation>
    </message>
    <message>
        <source>Un altro utente ha salvato questo record mentre lo stai modificando: nulla è stato salvato. Confermando, i valori inseriti saranno confrontati con quelli salvati.</source>
        <translation>Another user saved this record while you are changing it: nothing has been saved. On Confirm, the values entered will be compared with the saved ones.</translation>
    </message>
    <message>
        <source>Un campo obbligatorio è vuoto: il database non accetta il record.</source>
        <translation>A required field is empty: the database does not accept the record.</translation>
    </message>
    <message>
        <source>Un valore del record non corrisponde a nessun record della tabella collegata%1.</source>
        <translation>A value of the record matches no record of the linked table%1.</translation>
    </message>
    <message>
        <source>Un valore della colonna %1 della tabella %2 nel %3 è troppo lungo</source>
        <translation>A value of column %1 of table %2 in the %3 is too long</translation>
    </message>
    <message>
        <source>Uso: norvix %1 [opzioni] %2

%3

Opzioni:
</source>
        <translation>Usage: norvix %1 [options] %2

%3

Options:
</translation>
    </message>
    <message>
        <source>Uso: norvix [COMANDO] [opzioni]

Comandi:
</source>
        <translation>Usage: norvix [COMMAND] [options]

Commands:
</translation>
    </message>
    <message>
        <source>Utente</source>
        <translation>User</translation>
    </message>
    <message>
        <source>VALORI</source>
        <translation>VALUES</translation>
    </message>
    <message>
        <source>Valore di %1 non valido alla riga %2.</source>
        <translation>Value of %1 not valid at line %2.</translation>
    </message>
    <message>
        <source>Valore di %1 non valido.</source>
        <translation>Value of %1 not valid.</translation>
    </message>
    <message>
        <source>Valore inserito</source>
        <translation>Value typed</translation>
    </message>
    <message>
        <source>Valore letto</source>
        <translation>Value read</translation>
    </message>
    <message>
        <source>Valore non valido per l'opzione %1.</source>
        <translation>Value not valid for option %1.</translation>
    </message>
    <message>
        <source>Valore salvato ora</source>
        <translation>Value saved now</translation>
    </message>
    <message>
        <source>[TABELLA...]</source>
        <translation>[TABLE...]</translation>
    </message>
    <message>
        <source>alla chiusura stampa la chiave dell'ultima riga inserita</source>
        <translation>prints the key of the last row inserted when closing</translation>
    </message>
    <message>
        <source>anche per i collegamenti a tabelle più piccole</source>
        <translation>also for links to smaller tables</translation>
    </message>
    <message>
        <source>apre il pannello di ricerca sulla ricerca N del record, con i TESTI nei suoi campi in ordine, e la esegue</source>
        <translation>opens the search panel on search N of the record, with the TEXTs in its inputs in order, and runs it</translation>
    </message>
    <message>
        <source>apre la riga con questi valori di chiave, separati da virgole</source>
        <translation>opens the row with these key values, separated by commas</translation>
    </message>
    <message>
        <source>apre una riga nuova</source>
        <translation>opens a new row</translation>
    </message>
    <message>
        <source>argomenti non validi (%1)</source>
        <translation>arguments not valid (%1)</translation>
    </message>
    <message>
        <source>campo %1 già dichiarato</source>
        <translation>field %1 declared already</translation>
    </message>
    <message>
        <source>campo senza nome</source>
        <translation>field without a name</translation>
    </message>
    <message>
        <source>chi fa le modifiche, come lo nomina la storia dei record che la tengono (predefinito: l'utente del sistema)</source>
        <translation>who makes the changes, as the history of records that keep one names them (default: the system's user)</translation>
    </message>
    <message>
        <source>comando dsc sconosciuto %1</source>
        <translation>unknown dsc command %1</translation>
    </message>
    <message>
        <source>comando sconosciuto %1</source>
        <translation>unknown command %1</translation>
    </message>
    <message>
        <source>contiene</source>
        <translation>contains</translation>
    </message>
    <message>
        <source>database %1</source>
        <translation>database %1</translation>
    </message>
    <message>
        <source>database dei descrittori %1</source>
        <translation>descriptor database %1</translation>
    </message>
    <message>
        <source>dettaglio %1 già dichiarato</source>
        <translation>detail %1 already declared</translation>
    </message>
    <message>
        <source>errore: %1</source>
        <translation>error: %1</translation>
    </message>
    <message>
        <source>errore: %1: %2</source>
        <translation>error: %1: %2</translation>
    </message>
    <message>
        <source>i dati dalla stringa di connessione STR</source>
        <translation>the data from connection string STR</translation>
    </message>
    <message>
        <source>i dati nel file SQLite FILE</source>
        <translation>the data in SQLite file FILE</translation>
    </message>
    <message>
        <source>i dati non possono essere letti ora.</source>
        <translation>the data cannot be read now.</translation>
    </message>
    <message>
        <source>i descrittori non hanno il record %1: aggiungere una riga RECORD</source>
        <translation>the descriptors have no record %1: add a RECORD line</translation>
    </message>
    <message>
        <source>i file della dimostrazione (%1, %2) non si trovano</source>
        <translation>the files of the demonstration (%1, %2) are not found</translation>
    </message>
    <message>
        <source>il campo di origine %1 (campo 16) non è un campo del record: dichiararlo o correggere il nome</source>
        <translation>source field %1 (field 16) is not a field of the record: declare it or correct the name</translation>
    </message>
    <message>
        <source>il database SQLite di destinazione (creato se manca)</source>
        <translation>the target SQLite database (made when missing)</translation>
    </message>
    <message>
        <source>il database dalla stringa di connessione STR</source>
        <translation>the database from connection string STR</translation>
    </message>
    <message>
        <source>il database dimostrativo non ha la tabella %1: lo ricreo</source>
        <translation>the demo database has no table %1: building it again</translation>
    </message>
    <message>
        <source>il database è il file SQLite FILE</source>
        <translation>the database is SQLite file FILE</translation>
    </message>
    <message>
        <source>il dettaglio %1 del record %2 %3</source>
        <translation>detail %1 of record %2 %3</translation>
    </message>
    <message>
        <source>il dettaglio %1 ha campi dopo le colonne: separare le colonne con ";"</source>
        <translation>detail %1 has fields after the columns: separate the columns with ";"</translation>
    </message>
    <message>
        <source>il dettaglio %1 ha un elemento vuoto nel campo %2</source>
        <translation>detail %1 has an empty item in field %2</translation>
    </message>
    <message>
        <source>il dettaglio %1 non dice i campi che legano padre e figlio (campi 6 e 7)</source>
        <translation>detail %1 does not give the fields linking master and child (fields 6 and 7)</translation>
    </message>
    <message>
        <source>il dettaglio %1 non nomina il record figlio (campo 3)</source>
        <translation>detail %1 names no child record (field 3)</translation>
    </message>
    <message>
        <source>il file di impostazioni %1 non esiste</source>
        <translation>settings file %1 does not exist</translation>
    </message>
    <message>
        <source>il numero del dettaglio "%1" non è un numero intero da 1 in su</source>
        <translation>the detail number "%1" is not a whole number from 1 up</translation>
    </message>
    <message>
        <source>il numero delle righe non corrisponde</source>
        <translation>the number of lines does not match</translation>
    </message>
    <message>
        <source>il record %1 tiene la storia (STORIA,1) ma non ha un indice primario: la storia non saprebbe di quale riga parla; aggiungere la riga INDICE</source>
        <translation>record %1 keeps history (STORIA,1) but has no primary index: the history could not tell which row it is about; add the INDICE line</translation>
    </message>
    <message>
        <source>il record non è stato eliminato.</source>
        <translation>the record was not deleted.</translation>
    </message>
    <message>
        <source>il tipo %1 non può stare nella colonna %2 (%3): usare il tipo che la colonna tiene, o cambiare la colonna</source>
        <translation>type %1 cannot be held by column %2 (%3): use the type the column holds, or change the column</translation>
    </message>
    <message>
        <source>il tipo di controllo %1 non esiste: usare TXTTEXT, TXTNUMERIC, TXTDATE, TXTMEMO, CHECKBOX, COMBOBOX, CMBBOUNDED, TXTFILE, HIDDENFIELD, UMOD, ... (campo 13 della riga)</source>
        <translation>control kind %1 does not exist: use TXTTEXT, TXTNUMERIC, TXTDATE, TXTMEMO, CHECKBOX, COMBOBOX, CMBBOUNDED, TXTFILE, HIDDENFIELD, UMOD, ... (field 13 of the line)</translation>
    </message>
    <message>
        <source>il tipo di ricerca %1 non esiste: usare %2</source>
        <translation>search type %1 does not exist: use %2</translation>
    </message>
    <message>
        <source>impossibile copiare %1 in %2</source>
        <translation>cannot copy %1 to %2</translation>
    </message>
    <message>
        <source>impossibile creare la cartella %1</source>
        <translation>cannot create folder %1</translation>
    </message>
    <message>
        <source>inizia con</source>
        <translation>starts with</translation>
    </message>
    <message>
        <source>l'indice %1 ha un campo vuoto</source>
        <translation>index %1 has an empty field</translation>
    </message>
    <message>
        <source>la cartella dei descrittori (files.dsc o dsc.mdb)</source>
        <translation>the descriptors' folder (files.dsc or dsc.mdb)</translation>
    </message>
    <message>
        <source>la cartella dei descrittori (predefinita: la cartella corrente)</source>
        <translation>the descriptors' folder (default: the current folder)</translation>
    </message>
    <message>
        <source>la cartella dei descrittori (predefinita: quella dei dati)</source>
        <translation>the descriptors' folder (default: the data folder)</translation>
    </message>
    <message>
        <source>la colonna mostrata accanto alle chiavi nell'elenco</source>
        <translation>the column shown beside the keys in the list</translation>
    </message>
    <message>
        <source>la lunghezza %1 supera quella della colonna %2 (%3): portare la lunghezza (campo 5) a %4 o allargare la colonna</source>
        <translation>length %1 exceeds that of column %2 (%3): bring the length (field 5) to %4 or widen the column</translation>
    </message>
    <message>
        <source>la modifica non è stata salvata e i valori inseriti sono stati mantenuti.</source>
        <translation>the change was not saved and the values typed have been kept.</translation>
    </message>
    <message>
        <source>la pagina "%1" del dettaglio %2 non è un numero intero da 1 in su</source>
        <translation>the page "%1" of detail %2 is not a whole number from 1 up</translation>
    </message>
    <message>
        <source>la pagina %1 non esiste: il record ne dichiara %2 nella riga RECORD (riga %3); aggiungere il nome della pagina o correggere il campo 15</source>
        <translation>page %1 does not exist: the record declares %2 on its RECORD line (line %3); add the page's name or correct field 15</translation>
    </message>
    <message>
        <source>la password dei descrittori (visibile agli altri utenti: meglio --password-file o %1)</source>
        <translation>the descriptors' password (visible to other users: better --password-file or %1)</translation>
    </message>
    <message>
        <source>la password del database Jet</source>
        <translation>the password of the Jet database</translation>
    </message>
    <message>
        <source>la ricerca %1 cerca su %2, che non è una colonna della tabella %3: correggere il nome</source>
        <translation>search %1 searches on %2, which is not a column of table %3: correct the name</translation>
    </message>
    <message>
        <source>la ricerca %1 mostra %2, che non è una colonna della tabella %3: correggere il nome</source>
        <translation>search %1 shows %2, which is not a column of table %3: correct the name</translation>
    </message>
    <message>
        <source>la ricerca %1 usa il campo %2, non dichiarato prima</source>
        <translation>search %1 uses field %2, not declared before</translation>
    </message>
    <message>
        <source>la ricerca %1 usa il tipo di ricerca "%2", che non esiste (ammessi: %3)</source>
        <translation>search %1 uses search type "%2", which does not exist (allowed: %3)</translation>
    </message>
    <message>
        <source>la riga %1 non è valida</source>
        <translation>line %1 is not valid</translation>
    </message>
    <message>
        <source>la riga DETTAGLIO del record %1 sta dopo l'indice primario (riga %2), dove la lettura finisce: spostarla prima della riga INDICE</source>
        <translation>the DETTAGLIO line of record %1 stands after the primary index (line %2), where reading ends: move it before the INDICE line</translation>
    </message>
    <message>
        <source>la tabella %1 non esiste nel database: creare la tabella o correggere il nome nella riga RECORD</source>
        <translation>table %1 does not exist in the database: create the table or correct the name on the RECORD line</translation>
    </message>
    <message>
        <source>la tabella %1 non ha la colonna %2: aggiungere la colonna o correggere il nome del campo</source>
        <translation>table %1 has no column %2: add the column or correct the field's name</translation>
    </message>
    <message>
        <source>la tabella collegata %1 (campo 11) non esiste: crearla o correggere il nome</source>
        <translation>linked table %1 (field 11) does not exist: create it or correct the name</translation>
    </message>
    <message>
        <source>la tabella collegata %1 ha più di %2 righe e la ricerca per parole della descrizione (%3) la scorre tutta</source>
        <translation>linked table %1 has more than %2 rows and the search by words of the description (%3) reads all of it</translation>
    </message>
    <message>
        <source>la tabella collegata %1 non ha la colonna di descrizione %2 (campo 12): correggere il nome</source>
        <translation>linked table %1 has no description column %2 (field 12): correct the name</translation>
    </message>
    <message>
        <source>le modifiche di altri utenti non si mostrano da sole: si vedono tornando sulla riga</source>
        <translation>other users' changes do not show by themselves: they show when you go back to the row</translation>
    </message>
    <message>
        <source>le proprietà del controllo (sezione [Norvix]) da un file INI; le opzioni date vi si sovrappongono</source>
        <translation>the control's properties (section [Norvix]) from an INI file; the options given go over them</translation>
    </message>
    <message>
        <source>lega %1 (%2) a %3 (%4), di tipi che non si confrontano: dare ai due campi lo stesso tipo</source>
        <translation>links %1 (%2) to %3 (%4), of types that do not compare: give the two fields the same type</translation>
    </message>
    <message>
        <source>lega %1 campi del padre a %2 campi del figlio: i due elenchi (campi 6 e 7) vanno a coppie</source>
        <translation>links %1 master fields to %2 child fields: the two lists (fields 6 and 7) go in pairs</translation>
    </message>
    <message>
        <source>legge la password dalla prima riga di FILE</source>
        <translation>reads the password from the first line of FILE</translation>
    </message>
    <message>
        <source>lunghezza del campo %1 fuori dall'intervallo -32768..32767</source>
        <translation>length of field %1 outside the range -32768..32767</translation>
    </message>
    <message>
        <source>manca il comando dsc (dump, import, export, lint, index, scaffold)</source>
        <translation>the dsc command is missing (dump, import, export, lint, index, scaffold)</translation>
    </message>
    <message>
        <source>manca l'estensione pg_trgm</source>
        <translation>the pg_trgm extension is missing</translation>
    </message>
    <message>
        <source>migrate vuole FILE.mdb e --db FILE</source>
        <translation>migrate needs FILE.mdb and --db FILE</translation>
    </message>
    <message>
        <source>mostra il record %1, che i descrittori non hanno: aggiungerne la riga RECORD o correggere il campo 3</source>
        <translation>shows record %1, which the descriptors lack: add its RECORD line or correct field 3</translation>
    </message>
    <message>
        <source>mostra il record %1, che non ha un indice primario: le sue righe si scrivono per chiave; aggiungere la riga INDICE a %1</source>
        <translation>shows record %1, which has no primary index: its rows are written by key; add an INDICE line to %1</translation>
    </message>
    <message>
        <source>mostra questo aiuto</source>
        <translation>shows this help</translation>
    </message>
    <message>
        <source>nessuna cartella dati scrivibile per la dimostrazione</source>
        <translation>no writable data folder for the demonstration</translation>
    </message>
    <message>
        <source>nessuna chiave primaria né indice univoco della tabella %1 è sui campi %2 dell'indice primario: due righe potrebbero avere la stessa chiave; creare l'indice univoco o correggere la riga INDICE</source>
        <translation>no primary key or unique index of table %1 is on fields %2 of the primary index: two rows could have the same key; create the unique index or correct the INDICE line</translation>
    </message>
    <message>
        <source>nomina il campo %1, che il record %2 non ha: correggere il nome (campo %3)</source>
        <translation>names field %1, which record %2 lacks: correct the name (field %3)</translation>
    </message>
    <message>
        <source>norvix live vuole install o remove</source>
        <translation>norvix live wants install or remove</translation>
    </message>
    <message>
        <source>norvix: %1: il database non può avere l'indice (%2): la ricerca per descrizione scorre la tabella</source>
        <translation>norvix: %1: the database cannot have the index (%2): the search by description reads the whole table</translation>
    </message>
    <message>
        <source>norvix: %1: indice non creato: %2</source>
        <translation>norvix: %1: index not created: %2</translation>
    </message>
    <message>
        <source>norvix: --lang vuole it o en, non %1</source>
        <translation>norvix: --lang needs it or en, not %1</translation>
    </message>
    <message>
        <source>norvix: i descrittori non hanno il record %1</source>
        <translation>norvix: the descriptors have no record %1</translation>
    </message>
    <message>
        <source>norvix: il database è di sola lettura: i trigger non si possono cambiare</source>
        <translation>norvix: the database is read-only: the triggers cannot be changed</translation>
    </message>
    <message>
        <source>norvix: il database è di sola lettura: l'indice di %1 non si può creare</source>
        <translation>norvix: the database is read-only: the index of %1 cannot be created</translation>
    </message>
    <message>
        <source>norvix: il record %1 non è descritto in %2</source>
        <translation>norvix: record %1 is not described in %2</translation>
    </message>
    <message>
        <source>norvix: nessuna storia per %1</source>
        <translation>norvix: no history for %1</translation>
    </message>
    <message>
        <source>norvix: nessuno schermo disponibile per l'editor (DISPLAY non impostato)</source>
        <translation>norvix: no screen available for the editor (DISPLAY not set)</translation>
    </message>
    <message>
        <source>opzione sconosciuta %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>ricerca %1 già dichiarata</source>
        <translation>search %1 declared already</translation>
    </message>
    <message>
        <source>ricerca %1 non dichiarata da una riga MOSTRA precedente</source>
        <translation>search %1 not declared by an earlier MOSTRA line</translation>
    </message>
    <message>
        <source>riga %1</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>scrive anche un files.dsc per le tabelle copiate, accanto al database</source>
        <translation>also writes a files.dsc for the tables copied, beside the database</translation>
    </message>
    <message>
        <source>serve --db FILE o --connection STR (uno dei due)</source>
        <translation>needs --db FILE or --connection STR (one of the two)</translation>
    </message>
    <message>
        <source>server locale</source>
        <translation>local server</translation>
    </message>
    <message>
        <source>solo SQLite e PostgreSQL lo hanno</source>
        <translation>only SQLite and PostgreSQL have it</translation>
    </message>
    <message>
        <source>solo da DATA in poi (2026-12-01, 2026-12-01T10:00 o 01/12/2026)</source>
        <translation>only from DATE on (2026-12-01, 2026-12-01T10:00 or 01/12/2026)</translation>
    </message>
    <message>
        <source>solo la riga con questi valori di chiave, separati da virgole</source>
        <translation>only the row with these key values, separated by commas</translation>
    </message>
    <message>
        <source>solo lettura: resta utilizzabile solo "Fine"</source>
        <translation>read only: only "Close" stays usable</translation>
    </message>
    <message>
        <source>sostituisce le tabelle (e il files.dsc) che ci sono già</source>
        <translation>replaces the tables (and the files.dsc) that are there already</translation>
    </message>
    <message>
        <source>sta sulla pagina %1, che non esiste: il record ne dichiara %2; aggiungere il nome della pagina alla riga RECORD o correggere il campo 5</source>
        <translation>stands on page %1, which does not exist: the record declares %2; add the page name to the RECORD line or correct field 5</translation>
    </message>
    <message>
        <source>stampa i risultati come un documento JSON</source>
        <translation>prints the results as a JSON document</translation>
    </message>
    <message>
        <source>un oggetto JSON per riga e per voce, con i valori come sono registrati</source>
        <translation>one JSON object per line and per entry, with the values as recorded</translation>
    </message>
</context>
</TS>
