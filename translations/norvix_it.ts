<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="it_IT">
<context>
    <name>Norvix</name>
    <message>
        <source>
Correggere e riprovare: i valori inseriti sono stati mantenuti.</source>
        <translation>
Correggere e riprovare: i valori inseriti sono stati mantenuti.</translation>
    </message>
    <message>
        <source>
Variabili d'ambiente:
  %1  la password dei descrittori, quando non è data con --password o --password-file
</source>
        <translation>
Variabili d'ambiente:
  %1  la password dei descrittori, quando non è data con --password o --password-file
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
      Senza argomenti apre la dimostrazione: l'editor dei clienti di un piccolo archivio di esempio, creato alla prima esecuzione nella cartella dati dell'utente.
  norvix --help | --version
      Con --lang it|en i testi sono in italiano o in inglese (predefinita: la lingua del sistema).

Ogni comando descrive le sue opzioni con --help (per esempio: norvix edit --help).

</translation>
    </message>
    <message>
        <source>  norvix %1 [opzioni] %2
      %3
</source>
        <translation>  norvix %1 [opzioni] %2
      %3
</translation>
    </message>
    <message>
        <source> (l'editor non si aprirebbe: correggere la riga)</source>
        <translation> (l'editor non si aprirebbe: correggere la riga)</translation>
    </message>
    <message>
        <source>%1 (%2 righe)</source>
        <translation>%1 (%2 righe)</translation>
    </message>
    <message>
        <source>%1 (non presente nell'editor)</source>
        <translation>%1 (non presente nell'editor)</translation>
    </message>
    <message>
        <source>%1 esiste già: usare --replace per sostituirlo</source>
        <translation>%1 esiste già: usare --replace per sostituirlo</translation>
    </message>
    <message>
        <source>%1 non corrisponde a nessun record della tabella %2.</source>
        <translation>%1 non corrisponde a nessun record della tabella %2.</translation>
    </message>
    <message>
        <source>%1 non descrive alcun record.</source>
        <translation>%1 non descrive alcun record.</translation>
    </message>
    <message>
        <source>%1 non è un database SQLite: i descrittori si scrivono solo in database SQLite</source>
        <translation>%1 non è un database SQLite: i descrittori si scrivono solo in database SQLite</translation>
    </message>
    <message>
        <source>%1 non è un database dei descrittori (formato non riconosciuto)</source>
        <translation>%1 non è un database dei descrittori (formato non riconosciuto)</translation>
    </message>
    <message>
        <source>%1 non è un file di database.</source>
        <translation>%1 non è un file di database.</translation>
    </message>
    <message>
        <source>%1 problema trovato</source>
        <translation>%1 problema trovato</translation>
    </message>
    <message>
        <source>%1 problemi trovati</source>
        <translation>%1 problemi trovati</translation>
    </message>
    <message>
        <source>%1 riga</source>
        <translation>%1 riga</translation>
    </message>
    <message>
        <source>%1 riga scritta in %2</source>
        <translation>%1 riga scritta in %2</translation>
    </message>
    <message>
        <source>%1 righe</source>
        <translation>%1 righe</translation>
    </message>
    <message>
        <source>%1 righe corrispondono a "%2": sceglierne una dall'elenco.</source>
        <translation>%1 righe corrispondono a "%2": sceglierne una dall'elenco.</translation>
    </message>
    <message>
        <source>%1 righe scritte in %2</source>
        <translation>%1 righe scritte in %2</translation>
    </message>
    <message>
        <source>%1 tabella copiata in %2 (%3)</source>
        <translation>%1 tabella copiata in %2 (%3)</translation>
    </message>
    <message>
        <source>%1 tabelle copiate in %2 (%3)</source>
        <translation>%1 tabelle copiate in %2 (%3)</translation>
    </message>
    <message>
        <source>%1 vuole %2</source>
        <translation>%1 vuole %2</translation>
    </message>
    <message>
        <source>%1, riga %2: %3</source>
        <translation>%1, riga %2: %3</translation>
    </message>
    <message>
        <source>%1: %2 di %3 righe</source>
        <translation>%1: %2 di %3 righe</translation>
    </message>
    <message>
        <source>%1: %2 righe</source>
        <translation>%1: %2 righe</translation>
    </message>
    <message>
        <source>%1: già presente</source>
        <translation>%1: già presente</translation>
    </message>
    <message>
        <source>%1: indice creato</source>
        <translation>%1: indice creato</translation>
    </message>
    <message>
        <source>%1: trigger norvix_live installato</source>
        <translation>%1: trigger norvix_live installato</translation>
    </message>
    <message>
        <source>%1: trigger norvix_live tolto</source>
        <translation>%1: trigger norvix_live tolto</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>&amp;Chiudi</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>&amp;Conferma</source>
        <translation>&amp;Conferma</translation>
    </message>
    <message>
        <source>&amp;Copia</source>
        <translation>&amp;Copia</translation>
    </message>
    <message>
        <source>&amp;Elimina</source>
        <translation>&amp;Elimina</translation>
    </message>
    <message>
        <source>&amp;Elimina comunque</source>
        <translation>&amp;Elimina comunque</translation>
    </message>
    <message>
        <source>&amp;Fine</source>
        <translation>&amp;Fine</translation>
    </message>
    <message>
        <source>&amp;Nuovo</source>
        <translation>&amp;Nuovo</translation>
    </message>
    <message>
        <source>&amp;Ricarica</source>
        <translation>&amp;Ricarica</translation>
    </message>
    <message>
        <source>&amp;Ripristina</source>
        <translation>&amp;Ripristina</translation>
    </message>
    <message>
        <source>&amp;Sovrascrivi</source>
        <translation>&amp;Sovrascrivi</translation>
    </message>
    <message>
        <source>&amp;Trova</source>
        <translation>&amp;Trova</translation>
    </message>
    <message>
        <source>&amp;Vedi modifiche</source>
        <translation>&amp;Vedi modifiche</translation>
    </message>
    <message>
        <source>(dati binari)</source>
        <translation>(dati binari)</translation>
    </message>
    <message>
        <source>--key vuole %1 valore (%2)</source>
        <translation>--key vuole %1 valore (%2)</translation>
    </message>
    <message>
        <source>--key vuole %1 valori separati da virgole (%2)</source>
        <translation>--key vuole %1 valori separati da virgole (%2)</translation>
    </message>
    <message>
        <source>--search vuole il numero di una ricerca, non %1</source>
        <translation>--search vuole il numero di una ricerca, non %1</translation>
    </message>
    <message>
        <source>--since vuole una data come 2026-12-01, 2026-12-01T10:00 o 01/12/2026, non %1</source>
        <translation>--since vuole una data come 2026-12-01, 2026-12-01T10:00 o 01/12/2026, non %1</translation>
    </message>
    <message>
        <source>: crearne l'indice con %1</source>
        <translation>: crearne l'indice con %1</translation>
    </message>
    <message>
        <source>: crearne l'indice con norvix dsc index %1</source>
        <translation>: crearne l'indice con norvix dsc index %1</translation>
    </message>
    <message>
        <source>: il database non può avere l'indice che la renderebbe veloce (%1)</source>
        <translation>: il database non può avere l'indice che la renderebbe veloce (%1)</translation>
    </message>
    <message>
        <source>ATTENZIONE !</source>
        <translation>ATTENZIONE !</translation>
    </message>
    <message>
        <source>ATTENZIONE!</source>
        <translation>ATTENZIONE!</translation>
    </message>
    <message>
        <source>Aggiornato da un altro utente alle %1</source>
        <translation>Aggiornato da un altro utente alle %1</translation>
    </message>
    <message>
        <source>Aiuto</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Annullamento in corso...</source>
        <translation>Annullamento in corso...</translation>
    </message>
    <message>
        <source>Annulli le modifiche ?</source>
        <translation>Annulli le modifiche ?</translation>
    </message>
    <message>
        <source>Apre l'editor del record RECORD e termina quando viene chiuso. Se l'editor non può aprirsi, il motivo è scritto sullo standard error.</source>
        <translation>Apre l'editor del record RECORD e termina quando viene chiuso. Se l'editor non può aprirsi, il motivo è scritto sullo standard error.</translation>
    </message>
    <message>
        <source>Attendere</source>
        <translation>Attendere</translation>
    </message>
    <message>
        <source>Attendere qualche istante e riprovare.</source>
        <translation>Attendere qualche istante e riprovare.</translation>
    </message>
    <message>
        <source>Azione</source>
        <translation>Azione</translation>
    </message>
    <message>
        <source>CARTELLA</source>
        <translation>CARTELLA</translation>
    </message>
    <message>
        <source>Campo</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Carica il descrittore di RECORD come farà l'editor (files.dsc o, se manca, dsc.mdb) e lo stampa come oggetto JSON.</source>
        <translation>Carica il descrittore di RECORD come farà l'editor (files.dsc o, se manca, dsc.mdb) e lo stampa come oggetto JSON.</translation>
    </message>
    <message>
        <source>Ce&amp;rca</source>
        <translation>Ce&amp;rca</translation>
    </message>
    <message>
        <source>Chiave</source>
        <translation>Chiave</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Codici di uscita: 0 riuscito; 1 descrittori, record o tabella non trovati; 2 errore (argomenti, file illeggibili, database che non si apre).
</source>
        <translation>Codici di uscita: 0 riuscito; 1 descrittori, record o tabella non trovati; 2 errore (argomenti, file illeggibili, database che non si apre).
</translation>
    </message>
    <message>
        <source>Colonna %1 non presente</source>
        <translation>Colonna %1 non presente</translation>
    </message>
    <message>
        <source>Colonna %1 non trovata nella tabella %2</source>
        <translation>Colonna %1 non trovata nella tabella %2</translation>
    </message>
    <message>
        <source>Colonna %1 non trovata nella tabella %2 del %3</source>
        <translation>Colonna %1 non trovata nella tabella %2 del %3</translation>
    </message>
    <message>
        <source>Colonna Line non trovata nella tabella Dsc di %1</source>
        <translation>Colonna Line non trovata nella tabella Dsc di %1</translation>
    </message>
    <message>
        <source>Colonne non trovate nella tabella %1: %2.
I campi corrispondenti non possono essere modificati.</source>
        <translation>Colonne non trovate nella tabella %1: %2.
I campi corrispondenti non possono essere modificati.</translation>
    </message>
    <message>
        <source>Confermare o annullare le modifiche prima di cercare.</source>
        <translation>Confermare o annullare le modifiche prima di cercare.</translation>
    </message>
    <message>
        <source>Confronta i valori inseriti con quelli salvati dall'altro utente</source>
        <translation>Confronta i valori inseriti con quelli salvati dall'altro utente</translation>
    </message>
    <message>
        <source>Controlla i descrittori sul database vero (tutti i record, o quelli indicati): colonne e tabelle che mancano, tipi che la colonna non può tenere, lunghezze, chiavi, collegamenti, pagine, controlli e ricerche. Esce con 1 se trova problemi.</source>
        <translation>Controlla i descrittori sul database vero (tutti i record, o quelli indicati): colonne e tabelle che mancano, tipi che la colonna non può tenere, lunghezze, chiavi, collegamenti, pagine, controlli e ricerche. Esce con 1 se trova problemi.</translation>
    </message>
    <message>
        <source>Copia le tabelle di un database Jet (.mdb di Access 97-2003), tutte o quelle indicate, nel database SQLite --db: ogni riga, i tipi delle colonne, le chiavi primarie e gli indici, tutto in una transazione. Esce con 1 se una tabella esiste già nel database (senza --replace) o manca nel file, con 2 se il file non si legge (password errata, file danneggiato): il database resta com'era.</source>
        <translation>Copia le tabelle di un database Jet (.mdb di Access 97-2003), tutte o quelle indicate, nel database SQLite --db: ogni riga, i tipi delle colonne, le chiavi primarie e gli indici, tutto in una transazione. Esce con 1 se una tabella esiste già nel database (senza --replace) o manca nel file, con 2 se il file non si legge (password errata, file danneggiato): il database resta com'era.</translation>
    </message>
    <message>
        <source>Copia negli appunti i valori inseriti</source>
        <translation>Copia negli appunti i valori inseriti</translation>
    </message>
    <message>
        <source>Crea l'indice che rende veloce la ricerca per parole nelle descrizioni dei campi collegati dei record (tutti, o quelli indicati) a tabelle di più di %1 righe, dove manca: su SQLite una tabella FTS5 tenuta aggiornata da trigger, su PostgreSQL un indice GIN di pg_trgm. Stampa una riga per indice. Esce con 1 se un record non c'è, con 2 se il database è di sola lettura, non può avere l'indice o la creazione non riesce (ogni indice si crea tutto o niente).</source>
        <translation>Crea l'indice che rende veloce la ricerca per parole nelle descrizioni dei campi collegati dei record (tutti, o quelli indicati) a tabelle di più di %1 righe, dove manca: su SQLite una tabella FTS5 tenuta aggiornata da trigger, su PostgreSQL un indice GIN di pg_trgm. Stampa una riga per indice. Esce con 1 se un record non c'è, con 2 se il database è di sola lettura, non può avere l'indice o la creazione non riesce (ogni indice si crea tutto o niente).</translation>
    </message>
    <message>
        <source>DATA</source>
        <translation>DATA</translation>
    </message>
    <message>
        <source>Data ultima modifica</source>
        <translation>Data ultima modifica</translation>
    </message>
    <message>
        <source>Database dei descrittori %1 non trovato</source>
        <translation>Database dei descrittori %1 non trovato</translation>
    </message>
    <message>
        <source>Database occupato</source>
        <translation>Database occupato</translation>
    </message>
    <message>
        <source>Database occupato: un altro utente lo sta aggiornando. Attendere, o annullare: i valori inseriti restano nell'editor.</source>
        <translation>Database occupato: un altro utente lo sta aggiornando. Attendere, o annullare: i valori inseriti restano nell'editor.</translation>
    </message>
    <message>
        <source>Dopo</source>
        <translation>Dopo</translation>
    </message>
    <message>
        <source>Dsc non trovato</source>
        <translation>Dsc non trovato</translation>
    </message>
    <message>
        <source>Dsc non trovato in %1</source>
        <translation>Dsc non trovato in %1</translation>
    </message>
    <message>
        <source>E&amp;sporta…</source>
        <translation>E&amp;sporta…</translation>
    </message>
    <message>
        <source>Elenco dei record</source>
        <translation>Elenco dei record</translation>
    </message>
    <message>
        <source>Elimazione record.</source>
        <translation>Elimazione record.</translation>
    </message>
    <message>
        <source>Elimina il record com'è salvato ora</source>
        <translation>Elimina il record com'è salvato ora</translation>
    </message>
    <message>
        <source>Elimina riga</source>
        <translation>Elimina riga</translation>
    </message>
    <message>
        <source>Eliminare le righe selezionate ?</source>
        <translation>Eliminare le righe selezionate ?</translation>
    </message>
    <message>
        <source>Eliminato</source>
        <translation>Eliminato</translation>
    </message>
    <message>
        <source>Errore n° %1 - %2</source>
        <translation>Errore n° %1 - %2</translation>
    </message>
    <message>
        <source>Esporta</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>Esportate %1 righe</source>
        <translation>Esportate %1 righe</translation>
    </message>
    <message>
        <source>Esportazione annullata</source>
        <translation>Esportazione annullata</translation>
    </message>
    <message>
        <source>Esportazione in corso…</source>
        <translation>Esportazione in corso…</translation>
    </message>
    <message>
        <source>FILE.mdb [TABELLA...]</source>
        <translation>FILE.mdb [TABELLA...]</translation>
    </message>
    <message>
        <source>Gli indirizzi %1:// non sono supportati (ammessi: sqlite://, postgresql://).</source>
        <translation>Gli indirizzi %1:// non sono supportati (ammessi: sqlite://, postgresql://).</translation>
    </message>
    <message>
        <source>Host, Server e Port non valgono per un file SQLite: per un server indicare Driver=postgresql.</source>
        <translation>Host, Server e Port non valgono per un file SQLite: per un server indicare Driver=postgresql.</translation>
    </message>
    <message>
        <source>I campi %1 sono obbligatori: il database non accetta valori vuoti.</source>
        <translation>I campi %1 sono obbligatori: il database non accetta valori vuoti.</translation>
    </message>
    <message>
        <source>I campi (%1) sono campi univoci dell'indice di questo archivio. Esiste già un indice composto da questi valori. Provare a cambiare uno o più valori.</source>
        <translation>I campi (%1) sono campi univoci dell'indice di questo archivio. Esiste già un indice composto da questi valori. Provare a cambiare uno o più valori.</translation>
    </message>
    <message>
        <source>I valori dei campi %1 non rispettano un vincolo di controllo del database%2.</source>
        <translation>I valori dei campi %1 non rispettano un vincolo di controllo del database%2.</translation>
    </message>
    <message>
        <source>I valori inseriti sono stati mantenuti: premere Conferma per salvarli.</source>
        <translation>I valori inseriti sono stati mantenuti: premere Conferma per salvarli.</translation>
    </message>
    <message>
        <source>Il %1 non esiste</source>
        <translation>Il %1 non esiste</translation>
    </message>
    <message>
        <source>Il %1 non è un file</source>
        <translation>Il %1 non è un file</translation>
    </message>
    <message>
        <source>Il %1 non è un file Jet valido</source>
        <translation>Il %1 non è un file Jet valido</translation>
    </message>
    <message>
        <source>Il %1 è protetto da password</source>
        <translation>Il %1 è protetto da password</translation>
    </message>
    <message>
        <source>Il %1 è troncato o danneggiato</source>
        <translation>Il %1 è troncato o danneggiato</translation>
    </message>
    <message>
        <source>Il campo %1 accetta al massimo %2 caratteri: il testo in eccesso non è stato inserito.</source>
        <translation>Il campo %1 accetta al massimo %2 caratteri: il testo in eccesso non è stato inserito.</translation>
    </message>
    <message>
        <source>Il campo %1 della riga %2 non può essere salvato: %3</source>
        <translation>Il campo %1 della riga %2 non può essere salvato: %3</translation>
    </message>
    <message>
        <source>Il campo %1 della riga %2 è inesatto o mancante</source>
        <translation>Il campo %1 della riga %2 è inesatto o mancante</translation>
    </message>
    <message>
        <source>Il campo %1 non può essere salvato: %2</source>
        <translation>Il campo %1 non può essere salvato: %2</translation>
    </message>
    <message>
        <source>Il campo %1 è inesatto o mancante</source>
        <translation>Il campo %1 è inesatto o mancante</translation>
    </message>
    <message>
        <source>Il campo %1 è obbligatorio: il database non accetta un valore vuoto.</source>
        <translation>Il campo %1 è obbligatorio: il database non accetta un valore vuoto.</translation>
    </message>
    <message>
        <source>Il campo '%1' è inesatto o mancante</source>
        <translation>Il campo '%1' è inesatto o mancante</translation>
    </message>
    <message>
        <source>Il codice inserito è già esistente</source>
        <translation>Il codice inserito è già esistente</translation>
    </message>
    <message>
        <source>Il database %1 non esiste</source>
        <translation>Il database %1 non esiste</translation>
    </message>
    <message>
        <source>Il database %1 non esiste.</source>
        <translation>Il database %1 non esiste.</translation>
    </message>
    <message>
        <source>Il database %1 può essere solo letto: l'editor è aperto in sola lettura.</source>
        <translation>Il database %1 può essere solo letto: l'editor è aperto in sola lettura.</translation>
    </message>
    <message>
        <source>Il database %1 è stato eliminato o sostituito dopo l'apertura dell'editor: la modifica non è stata salvata e i valori inseriti sono stati mantenuti. Chiudere l'editor e riaprirlo sul database attuale.</source>
        <translation>Il database %1 è stato eliminato o sostituito dopo l'apertura dell'editor: la modifica non è stata salvata e i valori inseriti sono stati mantenuti. Chiudere l'editor e riaprirlo sul database attuale.</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 non è sigillato: con una password si leggono solo database protetti da quella password</source>
        <translation>Il database dei descrittori %1 non è sigillato: con una password si leggono solo database protetti da quella password</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 è danneggiato: dati di protezione mancanti</source>
        <translation>Il database dei descrittori %1 è danneggiato: dati di protezione mancanti</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 è danneggiato: dati di protezione non validi</source>
        <translation>Il database dei descrittori %1 è danneggiato: dati di protezione non validi</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 è protetto da password</source>
        <translation>Il database dei descrittori %1 è protetto da password</translation>
    </message>
    <message>
        <source>Il database dei descrittori %1 è stato alterato: %2</source>
        <translation>Il database dei descrittori %1 è stato alterato: %2</translation>
    </message>
    <message>
        <source>Il database ha rifiutato il record: %1</source>
        <translation>Il database ha rifiutato il record: %1</translation>
    </message>
    <message>
        <source>Il database è aperto in sola lettura: nessuna modifica può essere salvata.</source>
        <translation>Il database è aperto in sola lettura: nessuna modifica può essere salvata.</translation>
    </message>
    <message>
        <source>Il database è occupato da un altro utente</source>
        <translation>Il database è occupato da un altro utente</translation>
    </message>
    <message>
        <source>Il dettaglio %1 mostra il record %2, che non è descritto in %3.</source>
        <translation>Il dettaglio %1 mostra il record %2, che non è descritto in %3.</translation>
    </message>
    <message>
        <source>Il disco del database è pieno</source>
        <translation>Il disco del database è pieno</translation>
    </message>
    <message>
        <source>Il driver "%1" non è riconosciuto (ammessi: sqlite, postgresql, odbc o il nome di un driver Qt come QSQLITE).</source>
        <translation>Il driver "%1" non è riconosciuto (ammessi: sqlite, postgresql, odbc o il nome di un driver Qt come QSQLITE).</translation>
    </message>
    <message>
        <source>Il driver di database %1 non è disponibile.</source>
        <translation>Il driver di database %1 non è disponibile.</translation>
    </message>
    <message>
        <source>Il file %1 non esiste</source>
        <translation>Il file %1 non esiste</translation>
    </message>
    <message>
        <source>Il file %1 non è un database SQLite leggibile: %2</source>
        <translation>Il file %1 non è un database SQLite leggibile: %2</translation>
    </message>
    <message>
        <source>Il file %1 non è un database SQLite.</source>
        <translation>Il file %1 non è un database SQLite.</translation>
    </message>
    <message>
        <source>Il file %1 non è un database: è vuoto.</source>
        <translation>Il file %1 non è un database: è vuoto.</translation>
    </message>
    <message>
        <source>Il file %1 è un database Jet di una versione precedente e non può essere modificato: convertirlo in un database SQLite.</source>
        <translation>Il file %1 è un database Jet di una versione precedente e non può essere modificato: convertirlo in un database SQLite.</translation>
    </message>
    <message>
        <source>Il nome del database PostgreSQL "%1" supera i %2 byte ammessi.</source>
        <translation>Il nome del database PostgreSQL "%1" supera i %2 byte ammessi.</translation>
    </message>
    <message>
        <source>Il nome dell'host "%1" non è valido.</source>
        <translation>Il nome dell'host "%1" non è valido.</translation>
    </message>
    <message>
        <source>Il nome utente PostgreSQL supera i %1 byte ammessi.</source>
        <translation>Il nome utente PostgreSQL supera i %1 byte ammessi.</translation>
    </message>
    <message>
        <source>Il provider "%1" non è supportato: indicare un file SQLite, PostgreSQL o ODBC.</source>
        <translation>Il provider "%1" non è supportato: indicare un file SQLite, PostgreSQL o ODBC.</translation>
    </message>
    <message>
        <source>Il record %1 non è descritto in %2.</source>
        <translation>Il record %1 non è descritto in %2.</translation>
    </message>
    <message>
        <source>Il record corrente è stato modificato. Abbandoni le modifiche ?</source>
        <translation>Il record corrente è stato modificato. Abbandoni le modifiche ?</translation>
    </message>
    <message>
        <source>Il record mostrato non è più quello della storia: nessun valore ripristinato.</source>
        <translation>Il record mostrato non è più quello della storia: nessun valore ripristinato.</translation>
    </message>
    <message>
        <source>Il record non rispetta un vincolo di controllo del database%1.</source>
        <translation>Il record non rispetta un vincolo di controllo del database%1.</translation>
    </message>
    <message>
        <source>Il record è stato eliminato da un altro utente</source>
        <translation>Il record è stato eliminato da un altro utente</translation>
    </message>
    <message>
        <source>Il record è stato eliminato da un altro utente. Salvarlo di nuovo come nuovo record?</source>
        <translation>Il record è stato eliminato da un altro utente. Salvarlo di nuovo come nuovo record?</translation>
    </message>
    <message>
        <source>Il record è stato modificato da un altro utente</source>
        <translation>Il record è stato modificato da un altro utente</translation>
    </message>
    <message>
        <source>Il recordset è aperto in sola lettura</source>
        <translation>Il recordset è aperto in sola lettura</translation>
    </message>
    <message>
        <source>Il server del database ha interrotto l'operazione perché superava il tempo massimo consentito</source>
        <translation>Il server del database ha interrotto l'operazione perché superava il tempo massimo consentito</translation>
    </message>
    <message>
        <source>Il server del database non è raggiungibile: nulla è stato modificato e quanto inserito è stato mantenuto. Riprovare quando il server sarà di nuovo disponibile.</source>
        <translation>Il server del database non è raggiungibile: nulla è stato modificato e quanto inserito è stato mantenuto. Riprovare quando il server sarà di nuovo disponibile.</translation>
    </message>
    <message>
        <source>Il valore "%1" non è valido per %2</source>
        <translation>Il valore "%1" non è valido per %2</translation>
    </message>
    <message>
        <source>Il valore "%1" non è valido per la colonna %2</source>
        <translation>Il valore "%1" non è valido per la colonna %2</translation>
    </message>
    <message>
        <source>Il valore del campo %1</source>
        <translation>Il valore del campo %1</translation>
    </message>
    <message>
        <source>Il valore del campo %1 non rispetta un vincolo di controllo del database%2.</source>
        <translation>Il valore del campo %1 non rispetta un vincolo di controllo del database%2.</translation>
    </message>
    <message>
        <source>Il valore di uno dei campi immessi è di tipo univoco ed è
già presente nel database. Modificare il valore e riprovare.</source>
        <translation>Il valore di uno dei campi immessi è di tipo univoco ed è
già presente nel database. Modificare il valore e riprovare.</translation>
    </message>
    <message>
        <source>Il valore massimo "%1" della colonna %2 non è un numero</source>
        <translation>Il valore massimo "%1" della colonna %2 non è un numero</translation>
    </message>
    <message>
        <source>Il valore per la colonna %1 contiene il carattere nullo (NUL), che non può essere salvato</source>
        <translation>Il valore per la colonna %1 contiene il carattere nullo (NUL), che non può essere salvato</translation>
    </message>
    <message>
        <source>Impossibile aprire %1</source>
        <translation>Impossibile aprire %1</translation>
    </message>
    <message>
        <source>Impossibile aprire %1: %2</source>
        <translation>Impossibile aprire %1: %2</translation>
    </message>
    <message>
        <source>Impossibile aprire il %1: %2</source>
        <translation>Impossibile aprire il %1: %2</translation>
    </message>
    <message>
        <source>Impossibile aprire il database %1: %2</source>
        <translation>Impossibile aprire il database %1: %2</translation>
    </message>
    <message>
        <source>Impossibile aprire il database dei descrittori %1: %2</source>
        <translation>Impossibile aprire il database dei descrittori %1: %2</translation>
    </message>
    <message>
        <source>Impossibile creare l'indice %1 della tabella %2</source>
        <translation>Impossibile creare l'indice %1 della tabella %2</translation>
    </message>
    <message>
        <source>Impossibile creare la tabella %1</source>
        <translation>Impossibile creare la tabella %1</translation>
    </message>
    <message>
        <source>Impossibile eliminare il record: altri record vi fanno riferimento.</source>
        <translation>Impossibile eliminare il record: altri record vi fanno riferimento.</translation>
    </message>
    <message>
        <source>Impossibile eliminare il record: record della tabella %1 vi fanno riferimento.</source>
        <translation>Impossibile eliminare il record: record della tabella %1 vi fanno riferimento.</translation>
    </message>
    <message>
        <source>Impossibile esportare in %1: %2</source>
        <translation>Impossibile esportare in %1: %2</translation>
    </message>
    <message>
        <source>Impossibile inizializzare la libreria crittografica</source>
        <translation>Impossibile inizializzare la libreria crittografica</translation>
    </message>
    <message>
        <source>Impossibile leggere %1: %2</source>
        <translation>Impossibile leggere %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere il %1: codifica del testo %2 non supportata</source>
        <translation>Impossibile leggere il %1: codifica del testo %2 non supportata</translation>
    </message>
    <message>
        <source>Impossibile leggere il %1: file danneggiato o formato non supportato</source>
        <translation>Impossibile leggere il %1: file danneggiato o formato non supportato</translation>
    </message>
    <message>
        <source>Impossibile leggere il %1: file danneggiato o troncato</source>
        <translation>Impossibile leggere il %1: file danneggiato o troncato</translation>
    </message>
    <message>
        <source>Impossibile leggere il %1: il file è danneggiato oppure è protetto da password (i database ACE protetti da password sono cifrati e non possono essere letti)</source>
        <translation>Impossibile leggere il %1: il file è danneggiato oppure è protetto da password (i database ACE protetti da password sono cifrati e non possono essere letti)</translation>
    </message>
    <message>
        <source>Impossibile leggere il file della password %1: %2</source>
        <translation>Impossibile leggere il file della password %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere il file di database %1: %2.</source>
        <translation>Impossibile leggere il file di database %1: %2.</translation>
    </message>
    <message>
        <source>Impossibile leggere la struttura del database: %1</source>
        <translation>Impossibile leggere la struttura del database: %1</translation>
    </message>
    <message>
        <source>Impossibile leggere la struttura della tabella %1: %2</source>
        <translation>Impossibile leggere la struttura della tabella %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere la tabella %1 nel %2: file danneggiato o troncato</source>
        <translation>Impossibile leggere la tabella %1 nel %2: file danneggiato o troncato</translation>
    </message>
    <message>
        <source>Impossibile leggere la tabella Dsc di %1: %2</source>
        <translation>Impossibile leggere la tabella Dsc di %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere le colonne della tabella %1: %2</source>
        <translation>Impossibile leggere le colonne della tabella %1: %2</translation>
    </message>
    <message>
        <source>Impossibile leggere le righe della tabella %1: %2</source>
        <translation>Impossibile leggere le righe della tabella %1: %2</translation>
    </message>
    <message>
        <source>Impossibile preparare il database %1 (%2): %3</source>
        <translation>Impossibile preparare il database %1 (%2): %3</translation>
    </message>
    <message>
        <source>Impossibile scrivere %1</source>
        <translation>Impossibile scrivere %1</translation>
    </message>
    <message>
        <source>Impossibile scrivere %1: %2</source>
        <translation>Impossibile scrivere %1: %2</translation>
    </message>
    <message>
        <source>Impossibile scrivere il database dei descrittori %1: %2</source>
        <translation>Impossibile scrivere il database dei descrittori %1: %2</translation>
    </message>
    <message>
        <source>Impossibile scrivere la riga %1 della tabella %2</source>
        <translation>Impossibile scrivere la riga %1 della tabella %2</translation>
    </message>
    <message>
        <source>Impossibile scrivere la tabella %1</source>
        <translation>Impossibile scrivere la tabella %1</translation>
    </message>
    <message>
        <source>Impossibile trovare la riga da aggiornare. Alcuni valori potrebbero essere stati modificati dall'ultima lettura.</source>
        <translation>Impossibile trovare la riga da aggiornare. Alcuni valori potrebbero essere stati modificati dall'ultima lettura.</translation>
    </message>
    <message>
        <source>Impossibile visualizzare l'editor</source>
        <translation>Impossibile visualizzare l'editor</translation>
    </message>
    <message>
        <source>In attesa della risposta del database %1. Annulla interrompe l'operazione: i valori inseriti restano nell'editor.</source>
        <translation>In attesa della risposta del database %1. Annulla interrompe l'operazione: i valori inseriti restano nell'editor.</translation>
    </message>
    <message>
        <source>Incontrata  tipo control non prevista: %1.
Per il campo: %2</source>
        <translation>Incontrata  tipo control non prevista: %1.
Per il campo: %2</translation>
    </message>
    <message>
        <source>Indice della tabella %1 non trovato.</source>
        <translation>Indice della tabella %1 non trovato.</translation>
    </message>
    <message>
        <source>Inserisce di nuovo il record con i valori inseriti</source>
        <translation>Inserisce di nuovo il record con i valori inseriti</translation>
    </message>
    <message>
        <source>Inserito</source>
        <translation>Inserito</translation>
    </message>
    <message>
        <source>L'errore verificatosi potrebbe rendere instabile l'applicazione.
Vuoi terminare l'editor di record ?</source>
        <translation>L'errore verificatosi potrebbe rendere instabile l'applicazione.
Vuoi terminare l'editor di record ?</translation>
    </message>
    <message>
        <source>L'indirizzo sqlite:// non indica alcun file.</source>
        <translation>L'indirizzo sqlite:// non indica alcun file.</translation>
    </message>
    <message>
        <source>L'opzione "%1" non è ammessa con il driver %2 (opzioni ammesse: %3).</source>
        <translation>L'opzione "%1" non è ammessa con il driver %2 (opzioni ammesse: %3).</translation>
    </message>
    <message>
        <source>L'opzione "%1" non è ammessa: il driver %2 non accetta opzioni.</source>
        <translation>L'opzione "%1" non è ammessa: il driver %2 non accetta opzioni.</translation>
    </message>
    <message>
        <source>L'opzione %1 compare più volte.</source>
        <translation>L'opzione %1 compare più volte.</translation>
    </message>
    <message>
        <source>La chiave "%1" non è ammessa nella stringa di connessione (ammesse: Driver, Database, Data Source, Host, Server, Port, User Id, User, UID, Password, PWD, Options).</source>
        <translation>La chiave "%1" non è ammessa nella stringa di connessione (ammesse: Driver, Database, Data Source, Host, Server, Port, User Id, User, UID, Password, PWD, Options).</translation>
    </message>
    <message>
        <source>La chiave %1 compare più volte nella stringa di connessione.</source>
        <translation>La chiave %1 compare più volte nella stringa di connessione.</translation>
    </message>
    <message>
        <source>La colonna %1 della tabella %2 del %3 non è di tipo testo</source>
        <translation>La colonna %1 della tabella %2 del %3 non è di tipo testo</translation>
    </message>
    <message>
        <source>La combinazione dei campi %1</source>
        <translation>La combinazione dei campi %1</translation>
    </message>
    <message>
        <source>La connessione al database non è aperta</source>
        <translation>La connessione al database non è aperta</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta durante il salvataggio e ora non si può sapere se la modifica è stata salvata. </source>
        <translation>La connessione al database si è interrotta durante il salvataggio e ora non si può sapere se la modifica è stata salvata. </translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta durante il salvataggio, ma la modifica risulta salvata.</source>
        <translation>La connessione al database si è interrotta durante il salvataggio, ma la modifica risulta salvata.</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta durante il salvataggio: la modifica non è stata salvata. </source>
        <translation>La connessione al database si è interrotta durante il salvataggio: la modifica non è stata salvata. </translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta durante il salvataggio: non si sa se la modifica è stata salvata.</source>
        <translation>La connessione al database si è interrotta durante il salvataggio: non si sa se la modifica è stata salvata.</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta e ora non si può sapere se il record è stato eliminato.</source>
        <translation>La connessione al database si è interrotta e ora non si può sapere se il record è stato eliminato.</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta, ma il record risulta eliminato.</source>
        <translation>La connessione al database si è interrotta, ma il record risulta eliminato.</translation>
    </message>
    <message>
        <source>La connessione al database si è interrotta: il record non è stato eliminato.</source>
        <translation>La connessione al database si è interrotta: il record non è stato eliminato.</translation>
    </message>
    <message>
        <source>La pagina %1 non esiste: le pagine vanno da 1 a %2.</source>
        <translation>La pagina %1 non esiste: le pagine vanno da 1 a %2.</translation>
    </message>
    <message>
        <source>La porta "%1" non è valida.</source>
        <translation>La porta "%1" non è valida.</translation>
    </message>
    <message>
        <source>La ricerca %1 non esiste per %2.</source>
        <translation>La ricerca %1 non esiste per %2.</translation>
    </message>
    <message>
        <source>La riga %1 non può essere salvata: %2</source>
        <translation>La riga %1 non può essere salvata: %2</translation>
    </message>
    <message>
        <source>La riga corrente è stata eliminata</source>
        <translation>La riga corrente è stata eliminata</translation>
    </message>
    <message>
        <source>La riga del segnalibro non esiste più</source>
        <translation>La riga del segnalibro non esiste più</translation>
    </message>
    <message>
        <source>La riga non appartiene più a questo record.</source>
        <translation>La riga non appartiene più a questo record.</translation>
    </message>
    <message>
        <source>La riga non esiste più: un altro utente l'ha eliminata.</source>
        <translation>La riga non esiste più: un altro utente l'ha eliminata.</translation>
    </message>
    <message>
        <source>La storia del record non può essere letta: %1</source>
        <translation>La storia del record non può essere letta: %1</translation>
    </message>
    <message>
        <source>La storia delle modifiche non può essere scritta (%1): nulla è stato salvato né eliminato e i valori inseriti sono stati mantenuti.</source>
        <translation>La storia delle modifiche non può essere scritta (%1): nulla è stato salvato né eliminato e i valori inseriti sono stati mantenuti.</translation>
    </message>
    <message>
        <source>La stringa di connessione con Provider non indica il file (Data Source).</source>
        <translation>La stringa di connessione con Provider non indica il file (Data Source).</translation>
    </message>
    <message>
        <source>La stringa di connessione contiene il carattere nullo (NUL).</source>
        <translation>La stringa di connessione contiene il carattere nullo (NUL).</translation>
    </message>
    <message>
        <source>La stringa di connessione contiene un elemento non valido dopo la password: una password che contiene ';' va racchiusa tra virgolette.</source>
        <translation>La stringa di connessione contiene un elemento non valido dopo la password: una password che contiene ';' va racchiusa tra virgolette.</translation>
    </message>
    <message>
        <source>La stringa di connessione contiene un elemento senza '=' (elemento %1).</source>
        <translation>La stringa di connessione contiene un elemento senza '=' (elemento %1).</translation>
    </message>
    <message>
        <source>La stringa di connessione contiene un valore senza nome (elemento %1).</source>
        <translation>La stringa di connessione contiene un valore senza nome (elemento %1).</translation>
    </message>
    <message>
        <source>La stringa di connessione non indica il file SQLite (Database).</source>
        <translation>La stringa di connessione non indica il file SQLite (Database).</translation>
    </message>
    <message>
        <source>La stringa di connessione non è nella forma chiave=valore né un indirizzo sqlite:// o postgresql://: per un file SQLite indicare Database=FILE o sqlite:///FILE.</source>
        <translation>La stringa di connessione non è nella forma chiave=valore né un indirizzo sqlite:// o postgresql://: per un file SQLite indicare Database=FILE o sqlite:///FILE.</translation>
    </message>
    <message>
        <source>La tabella %1 esiste già in %2: usare --replace per sostituirla</source>
        <translation>La tabella %1 esiste già in %2: usare --replace per sostituirla</translation>
    </message>
    <message>
        <source>La tabella %1 non c'è in %2</source>
        <translation>La tabella %1 non c'è in %2</translation>
    </message>
    <message>
        <source>La tabella %1 non ha colonne leggibili</source>
        <translation>La tabella %1 non ha colonne leggibili</translation>
    </message>
    <message>
        <source>La tabella %1 non ha una chiave per ordinare e ritrovare le righe</source>
        <translation>La tabella %1 non ha una chiave per ordinare e ritrovare le righe</translation>
    </message>
    <message>
        <source>Le modifiche registrate di questo record (Ctrl+H)</source>
        <translation>Le modifiche registrate di questo record (Ctrl+H)</translation>
    </message>
    <message>
        <source>Liberare spazio sul disco e riprovare.</source>
        <translation>Liberare spazio sul disco e riprovare.</translation>
    </message>
    <message>
        <source>Memoria insufficiente per derivare la chiave dei descrittori</source>
        <translation>Memoria insufficiente per derivare la chiave dei descrittori</translation>
    </message>
    <message>
        <source>Modificato</source>
        <translation>Modificato</translation>
    </message>
    <message>
        <source>Modifiche di un altro utente</source>
        <translation>Modifiche di un altro utente</translation>
    </message>
    <message>
        <source>Mostra File</source>
        <translation>Mostra File</translation>
    </message>
    <message>
        <source>Mostra il record com'è salvato ora; i valori inseriti si perdono</source>
        <translation>Mostra il record com'è salvato ora; i valori inseriti si perdono</translation>
    </message>
    <message>
        <source>NOME</source>
        <translation>NOME</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// l'indirizzo IPv6 non è valido.</source>
        <translation>Nell'indirizzo postgresql:// l'indirizzo IPv6 non è valido.</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// l'indirizzo IPv6 è seguito da testo non valido.</source>
        <translation>Nell'indirizzo postgresql:// l'indirizzo IPv6 è seguito da testo non valido.</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// la porta non è un numero tra 1 e 65535 (forma: postgresql://utente:password@host:porta/database).</source>
        <translation>Nell'indirizzo postgresql:// la porta non è un numero tra 1 e 65535 (forma: postgresql://utente:password@host:porta/database).</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// manca la ']' che chiude l'indirizzo IPv6.</source>
        <translation>Nell'indirizzo postgresql:// manca la ']' che chiude l'indirizzo IPv6.</translation>
    </message>
    <message>
        <source>Nell'indirizzo postgresql:// un indirizzo IPv6 va scritto tra parentesi quadre.</source>
        <translation>Nell'indirizzo postgresql:// un indirizzo IPv6 va scritto tra parentesi quadre.</translation>
    </message>
    <message>
        <source>Nella stringa di connessione il valore di %1 apre %2 senza chiuderlo.</source>
        <translation>Nella stringa di connessione il valore di %1 apre %2 senza chiuderlo.</translation>
    </message>
    <message>
        <source>Nella stringa di connessione il valore di %1 prosegue dopo %2.</source>
        <translation>Nella stringa di connessione il valore di %1 prosegue dopo %2.</translation>
    </message>
    <message>
        <source>Nessun database indicato: la stringa di connessione è vuota e manca il nome del database.</source>
        <translation>Nessun database indicato: la stringa di connessione è vuota e manca il nome del database.</translation>
    </message>
    <message>
        <source>Nessun record aperto</source>
        <translation>Nessun record aperto</translation>
    </message>
    <message>
        <source>Nessuna modifica registrata per questo record.</source>
        <translation>Nessuna modifica registrata per questo record.</translation>
    </message>
    <message>
        <source>Nessuna riga corrente</source>
        <translation>Nessuna riga corrente</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Nome non valido per una tabella o una colonna: "%1"</source>
        <translation>Nome non valido per una tabella o una colonna: "%1"</translation>
    </message>
    <message>
        <source>Non ci sono altre righe dopo l'ultima</source>
        <translation>Non ci sono altre righe dopo l'ultima</translation>
    </message>
    <message>
        <source>Non ci sono altre righe prima della prima</source>
        <translation>Non ci sono altre righe prima della prima</translation>
    </message>
    <message>
        <source>Non ripristinati, perché non modificabili: %1.</source>
        <translation>Non ripristinati, perché non modificabili: %1.</translation>
    </message>
    <message>
        <source>Operazione annullata: il database %1 non ha risposto in tempo e nulla è stato modificato. I valori inseriti sono stati mantenuti.</source>
        <translation>Operazione annullata: il database %1 non ha risposto in tempo e nulla è stato modificato. I valori inseriti sono stati mantenuti.</translation>
    </message>
    <message>
        <source>Pagina </source>
        <translation>Pagina </translation>
    </message>
    <message>
        <source>Password errata per il %1</source>
        <translation>Password errata per il %1</translation>
    </message>
    <message>
        <source>Password errata per il database dei descrittori %1</source>
        <translation>Password errata per il database dei descrittori %1</translation>
    </message>
    <message>
        <source>Per chiave</source>
        <translation>Per chiave</translation>
    </message>
    <message>
        <source>Più di %1 righe corrispondono a "%2": sceglierne una dall'elenco o scrivere di più.</source>
        <translation>Più di %1 righe corrispondono a "%2": sceglierne una dall'elenco o scrivere di più.</translation>
    </message>
    <message>
        <source>PostgreSQL "%1" su %2</source>
        <translation>PostgreSQL "%1" su %2</translation>
    </message>
    <message>
        <source>Prima</source>
        <translation>Prima</translation>
    </message>
    <message>
        <source>Quando</source>
        <translation>Quando</translation>
    </message>
    <message>
        <source>RECORD [TESTO...]</source>
        <translation>RECORD [TESTO...]</translation>
    </message>
    <message>
        <source>Record di %1:</source>
        <translation>Record di %1:</translation>
    </message>
    <message>
        <source>Record di sistema. Impossibile elimarlo.</source>
        <translation>Record di sistema. Impossibile elimarlo.</translation>
    </message>
    <message>
        <source>Record modificato da un altro utente</source>
        <translation>Record modificato da un altro utente</translation>
    </message>
    <message>
        <source>Ricerca</source>
        <translation>Ricerca</translation>
    </message>
    <message>
        <source>Ricerca in corso…</source>
        <translation>Ricerca in corso…</translation>
    </message>
    <message>
        <source>Ricerca non riuscita</source>
        <translation>Ricerca non riuscita</translation>
    </message>
    <message>
        <source>Rimette nei campi i valori "Prima" delle righe scelte; si salva con Conferma</source>
        <translation>Rimette nei campi i valori "Prima" delle righe scelte; si salva con Conferma</translation>
    </message>
    <message>
        <source>Riprovare più tardi.</source>
        <translation>Riprovare più tardi.</translation>
    </message>
    <message>
        <source>S&amp;toria</source>
        <translation>S&amp;toria</translation>
    </message>
    <message>
        <source>SQLite è senza FTS5</source>
        <translation>SQLite è senza FTS5</translation>
    </message>
    <message>
        <source>STORIA vuole 1 (attiva) o 0 (spenta), non "%1"</source>
        <translation>STORIA vuole 1 (attiva) o 0 (spenta), non "%1"</translation>
    </message>
    <message>
        <source>Scegli il record</source>
        <translation>Scegli il record</translation>
    </message>
    <message>
        <source>Scrive i campi cambiati sopra il record salvato ora</source>
        <translation>Scrive i campi cambiati sopra il record salvato ora</translation>
    </message>
    <message>
        <source>Scrive le righe di FILE.dsc nel database SQLite dei descrittori DB (creandolo), cifrate se si indica una password.</source>
        <translation>Scrive le righe di FILE.dsc nel database SQLite dei descrittori DB (creandolo), cifrate se si indica una password.</translation>
    </message>
    <message>
        <source>Segnalibro non valido</source>
        <translation>Segnalibro non valido</translation>
    </message>
    <message>
        <source>Seleziona un file</source>
        <translation>Seleziona un file</translation>
    </message>
    <message>
        <source>Sicuro di voler eliminare
il record ?</source>
        <translation>Sicuro di voler eliminare
il record ?</translation>
    </message>
    <message>
        <source>Stampa la storia delle righe di RECORD, dalla più recente: chi le ha inserite, modificate o eliminate, quando e con quali valori, una riga per campo con le colonne separate da tabulazioni. Con --dsc RECORD è un record dei descrittori, che danno la tabella, la chiave, le didascalie e i formati; senza, RECORD è la tabella e la chiave è la sua chiave primaria. Il database è letto e mai scritto. Esce con 1 se non c'è storia.</source>
        <translation>Stampa la storia delle righe di RECORD, dalla più recente: chi le ha inserite, modificate o eliminate, quando e con quali valori, una riga per campo con le colonne separate da tabulazioni. Con --dsc RECORD è un record dei descrittori, che danno la tabella, la chiave, le didascalie e i formati; senza, RECORD è la tabella e la chiave è la sua chiave primaria. Il database è letto e mai scritto. Esce con 1 se non c'è storia.</translation>
    </message>
    <message>
        <source>Stampa le righe di un database dei descrittori (SQLite o Jet).</source>
        <translation>Stampa le righe di un database dei descrittori (SQLite o Jet).</translation>
    </message>
    <message>
        <source>Stampa un files.dsc fatto dal database per le tabelle indicate, o per tutte le tabelle dell'utente: un record per tabella, un campo per colonna (AUTOINC per una chiave che il database numera), la chiave primaria, le chiavi esterne come campi collegati, una ricerca per ogni tabella. Esce con 1 se una tabella non esiste.</source>
        <translation>Stampa un files.dsc fatto dal database per le tabelle indicate, o per tutte le tabelle dell'utente: un record per tabella, un campo per colonna (AUTOINC per una chiave che il database numera), la chiave primaria, le chiavi esterne come campi collegati, una ricerca per ogni tabella. Esce con 1 se una tabella non esiste.</translation>
    </message>
    <message>
        <source>Storia - %1</source>
        <translation>Storia - %1</translation>
    </message>
    <message>
        <source>Su PostgreSQL crea su ogni TABELLA il trigger norvix_live (e la funzione norvix_live_notify) che avvisa gli editor aperti delle modifiche fatte da qualunque programma, non solo da Norvix. Esce con 2 se una tabella non esiste: allora nulla è cambiato.</source>
        <translation>Su PostgreSQL crea su ogni TABELLA il trigger norvix_live (e la funzione norvix_live_notify) che avvisa gli editor aperti delle modifiche fatte da qualunque programma, non solo da Norvix. Esce con 2 se una tabella non esiste: allora nulla è cambiato.</translation>
    </message>
    <message>
        <source>Su PostgreSQL toglie da ogni TABELLA il trigger norvix_live (e la funzione norvix_live_notify quando nessun trigger la usa più). Esce con 2 se una tabella non esiste: allora nulla è cambiato.</source>
        <translation>Su PostgreSQL toglie da ogni TABELLA il trigger norvix_live (e la funzione norvix_live_notify quando nessun trigger la usa più). Esce con 2 se una tabella non esiste: allora nulla è cambiato.</translation>
    </message>
    <message>
        <source>Su SQLite e ODBC gli editor controllano da sé, a intervalli regolari, le modifiche degli altri: non c'è nulla da installare.</source>
        <translation>Su SQLite e ODBC gli editor controllano da sé, a intervalli regolari, le modifiche degli altri: non c'è nulla da installare.</translation>
    </message>
    <message>
        <source>Sì</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>T&amp;utti</source>
        <translation>T&amp;utti</translation>
    </message>
    <message>
        <source>TABELLA...</source>
        <translation>TABELLA...</translation>
    </message>
    <message>
        <source>Tabella %1 non trovata nel %2</source>
        <translation>Tabella %1 non trovata nel %2</translation>
    </message>
    <message>
        <source>Tabella %1 non trovata nel database</source>
        <translation>Tabella %1 non trovata nel database</translation>
    </message>
    <message>
        <source>Tabella Dsc non trovata nel database dei descrittori %1</source>
        <translation>Tabella Dsc non trovata nel database dei descrittori %1</translation>
    </message>
    <message>
        <source>Tasti dell'editor:

Ctrl+S	conferma la riga, come "Conferma"
Ctrl+N	inizia una riga nuova, come "Nuovo"
Ctrl+F	mostra il pannello di ricerca (Invio cerca, Esc torna all'elenco intero)
F2	in un campo collegato, apre l'editor della tabella collegata
Esc	chiude l'editor
F1	questo aiuto</source>
        <translation>Tasti dell'editor:

Ctrl+S	conferma la riga, come "Conferma"
Ctrl+N	inizia una riga nuova, come "Nuovo"
Ctrl+F	mostra il pannello di ricerca (Invio cerca, Esc torna all'elenco intero)
F2	in un campo collegato, apre l'editor della tabella collegata
Esc	chiude l'editor
F1	questo aiuto</translation>
    </message>
    <message>
        <source>Tipo di ricerca sconosciuto per %1: %2</source>
        <translation>Tipo di ricerca sconosciuto per %1: %2</translation>
    </message>
    <message>
        <source>Trovati %1</source>
        <translation>Trovati %1</translation>
    </message>
    <message>
        <source>Un altro utente ha eliminato questo record dopo che è stato letto: le modifiche non sono state salvate.</source>
        <translation>Un altro utente ha eliminato questo record dopo che è stato letto: le modifiche non sono state salvate.</translation>
    </message>
    <message>
        <source>Un altro utente ha eliminato questo record: le modifiche non sono state salvate.</source>
        <translation>Un altro utente ha eliminato questo record: le modifiche non sono state salvate.</translation>
    </message>
    <message>
        <source>Un altro utente ha modificato la riga %1: le modifiche non sono state salvate.</source>
        <translation>Un altro utente ha modificato la riga %1: le modifiche non sono state salvate.</translation>
    </message>
    <message>
        <source>Un altro utente ha modificato questo record dopo che è stato letto: il record non è stato eliminato.</source>
        <translation>Un altro utente ha modificato questo record dopo che è stato letto: il record non è stato eliminato.</translation>
    </message>
    <message>
        <source>Un altro utente ha modificato questo record dopo che è stato letto: le modifiche non sono state salvate.</source>
        <translation>Un altro utente ha modificato questo record dopo che è stato letto: le modifiche non sono state salvate.</translation>
    </message>
    <message>
        <source>Un altro utente ha modificato questo record: le modifiche non sono state salvate.</source>
        <translation>Un altro utente ha modificato questo record: le modifiche non sono state salvate.</translation>
    </message>
    <message>
        <source>Un altro utente ha salvato questo record mentre lo stai modificando: nulla è stato salvato. Confermando, i valori inseriti saranno confrontati con quelli salvati.</source>
        <translation>Un altro utente ha salvato questo record mentre lo stai modificando: nulla è stato salvato. Confermando, i valori inseriti saranno confrontati con quelli salvati.</translation>
    </message>
    <message>
        <source>Un campo obbligatorio è vuoto: il database non accetta il record.</source>
        <translation>Un campo obbligatorio è vuoto: il database non accetta il record.</translation>
    </message>
    <message>
        <source>Un valore del record non corrisponde a nessun record della tabella collegata%1.</source>
        <translation>Un valore del record non corrisponde a nessun record della tabella collegata%1.</translation>
    </message>
    <message>
        <source>Un valore della colonna %1 della tabella %2 nel %3 è troppo lungo</source>
        <translation>Un valore della colonna %1 della tabella %2 nel %3 è troppo lungo</translation>
    </message>
    <message>
        <source>Uso: norvix %1 [opzioni] %2

%3

Opzioni:
</source>
        <translation>Uso: norvix %1 [opzioni] %2

%3

Opzioni:
</translation>
    </message>
    <message>
        <source>Uso: norvix [COMANDO] [opzioni]

Comandi:
</source>
        <translation>Uso: norvix [COMANDO] [opzioni]

Comandi:
</translation>
    </message>
    <message>
        <source>Utente</source>
        <translation>Utente</translation>
    </message>
    <message>
        <source>VALORI</source>
        <translation>VALORI</translation>
    </message>
    <message>
        <source>Valore di %1 non valido alla riga %2.</source>
        <translation>Valore di %1 non valido alla riga %2.</translation>
    </message>
    <message>
        <source>Valore di %1 non valido.</source>
        <translation>Valore di %1 non valido.</translation>
    </message>
    <message>
        <source>Valore inserito</source>
        <translation>Valore inserito</translation>
    </message>
    <message>
        <source>Valore letto</source>
        <translation>Valore letto</translation>
    </message>
    <message>
        <source>Valore non valido per l'opzione %1.</source>
        <translation>Valore non valido per l'opzione %1.</translation>
    </message>
    <message>
        <source>Valore salvato ora</source>
        <translation>Valore salvato ora</translation>
    </message>
    <message>
        <source>[TABELLA...]</source>
        <translation>[TABELLA...]</translation>
    </message>
    <message>
        <source>alla chiusura stampa la chiave dell'ultima riga inserita</source>
        <translation>alla chiusura stampa la chiave dell'ultima riga inserita</translation>
    </message>
    <message>
        <source>anche per i collegamenti a tabelle più piccole</source>
        <translation>anche per i collegamenti a tabelle più piccole</translation>
    </message>
    <message>
        <source>apre il pannello di ricerca sulla ricerca N del record, con i TESTI nei suoi campi in ordine, e la esegue</source>
        <translation>apre il pannello di ricerca sulla ricerca N del record, con i TESTI nei suoi campi in ordine, e la esegue</translation>
    </message>
    <message>
        <source>apre la riga con questi valori di chiave, separati da virgole</source>
        <translation>apre la riga con questi valori di chiave, separati da virgole</translation>
    </message>
    <message>
        <source>apre una riga nuova</source>
        <translation>apre una riga nuova</translation>
    </message>
    <message>
        <source>argomenti non validi (%1)</source>
        <translation>argomenti non validi (%1)</translation>
    </message>
    <message>
        <source>campo %1 già dichiarato</source>
        <translation>campo %1 già dichiarato</translation>
    </message>
    <message>
        <source>campo senza nome</source>
        <translation>campo senza nome</translation>
    </message>
    <message>
        <source>chi fa le modifiche, come lo nomina la storia dei record che la tengono (predefinito: l'utente del sistema)</source>
        <translation>chi fa le modifiche, come lo nomina la storia dei record che la tengono (predefinito: l'utente del sistema)</translation>
    </message>
    <message>
        <source>comando dsc sconosciuto %1</source>
        <translation>comando dsc sconosciuto %1</translation>
    </message>
    <message>
        <source>comando sconosciuto %1</source>
        <translation>comando sconosciuto %1</translation>
    </message>
    <message>
        <source>contiene</source>
        <translation>contiene</translation>
    </message>
    <message>
        <source>database %1</source>
        <translation>database %1</translation>
    </message>
    <message>
        <source>database dei descrittori %1</source>
        <translation>database dei descrittori %1</translation>
    </message>
    <message>
        <source>dettaglio %1 già dichiarato</source>
        <translation>dettaglio %1 già dichiarato</translation>
    </message>
    <message>
        <source>errore: %1</source>
        <translation>errore: %1</translation>
    </message>
    <message>
        <source>errore: %1: %2</source>
        <translation>errore: %1: %2</translation>
    </message>
    <message>
        <source>i dati dalla stringa di connessione STR</source>
        <translation>i dati dalla stringa di connessione STR</translation>
    </message>
    <message>
        <source>i dati nel file SQLite FILE</source>
        <translation>i dati nel file SQLite FILE</translation>
    </message>
    <message>
        <source>i dati non possono essere letti ora.</source>
        <translation>i dati non possono essere letti ora.</translation>
    </message>
    <message>
        <source>i descrittori non hanno il record %1: aggiungere una riga RECORD</source>
        <translation>i descrittori non hanno il record %1: aggiungere una riga RECORD</translation>
    </message>
    <message>
        <source>i file della dimostrazione (%1, %2) non si trovano</source>
        <translation>i file della dimostrazione (%1, %2) non si trovano</translation>
    </message>
    <message>
        <source>il campo di origine %1 (campo 16) non è un campo del record: dichiararlo o correggere il nome</source>
        <translation>il campo di origine %1 (campo 16) non è un campo del record: dichiararlo o correggere il nome</translation>
    </message>
    <message>
        <source>il database SQLite di destinazione (creato se manca)</source>
        <translation>il database SQLite di destinazione (creato se manca)</translation>
    </message>
    <message>
        <source>il database dalla stringa di connessione STR</source>
        <translation>il database dalla stringa di connessione STR</translation>
    </message>
    <message>
        <source>il database dimostrativo non ha la tabella %1: lo ricreo</source>
        <translation>il database dimostrativo non ha la tabella %1: lo ricreo</translation>
    </message>
    <message>
        <source>il database è il file SQLite FILE</source>
        <translation>il database è il file SQLite FILE</translation>
    </message>
    <message>
        <source>il dettaglio %1 del record %2 %3</source>
        <translation>il dettaglio %1 del record %2 %3</translation>
    </message>
    <message>
        <source>il dettaglio %1 ha campi dopo le colonne: separare le colonne con ";"</source>
        <translation>il dettaglio %1 ha campi dopo le colonne: separare le colonne con ";"</translation>
    </message>
    <message>
        <source>il dettaglio %1 ha un elemento vuoto nel campo %2</source>
        <translation>il dettaglio %1 ha un elemento vuoto nel campo %2</translation>
    </message>
    <message>
        <source>il dettaglio %1 non dice i campi che legano padre e figlio (campi 6 e 7)</source>
        <translation>il dettaglio %1 non dice i campi che legano padre e figlio (campi 6 e 7)</translation>
    </message>
    <message>
        <source>il dettaglio %1 non nomina il record figlio (campo 3)</source>
        <translation>il dettaglio %1 non nomina il record figlio (campo 3)</translation>
    </message>
    <message>
        <source>il file di impostazioni %1 non esiste</source>
        <translation>il file di impostazioni %1 non esiste</translation>
    </message>
    <message>
        <source>il numero del dettaglio "%1" non è un numero intero da 1 in su</source>
        <translation>il numero del dettaglio "%1" non è un numero intero da 1 in su</translation>
    </message>
    <message>
        <source>il numero delle righe non corrisponde</source>
        <translation>il numero delle righe non corrisponde</translation>
    </message>
    <message>
        <source>il record %1 tiene la storia (STORIA,1) ma non ha un indice primario: la storia non saprebbe di quale riga parla; aggiungere la riga INDICE</source>
        <translation>il record %1 tiene la storia (STORIA,1) ma non ha un indice primario: la storia non saprebbe di quale riga parla; aggiungere la riga INDICE</translation>
    </message>
    <message>
        <source>il record non è stato eliminato.</source>
        <translation>il record non è stato eliminato.</translation>
    </message>
    <message>
        <source>il tipo %1 non può stare nella colonna %2 (%3): usare il tipo che la colonna tiene, o cambiare la colonna</source>
        <translation>il tipo %1 non può stare nella colonna %2 (%3): usare il tipo che la colonna tiene, o cambiare la colonna</translation>
    </message>
    <message>
        <source>il tipo di controllo %1 non esiste: usare TXTTEXT, TXTNUMERIC, TXTDATE, TXTMEMO, CHECKBOX, COMBOBOX, CMBBOUNDED, TXTFILE, HIDDENFIELD, UMOD, ... (campo 13 della riga)</source>
        <translation>il tipo di controllo %1 non esiste: usare TXTTEXT, TXTNUMERIC, TXTDATE, TXTMEMO, CHECKBOX, COMBOBOX, CMBBOUNDED, TXTFILE, HIDDENFIELD, UMOD, ... (campo 13 della riga)</translation>
    </message>
    <message>
        <source>il tipo di ricerca %1 non esiste: usare %2</source>
        <translation>il tipo di ricerca %1 non esiste: usare %2</translation>
    </message>
    <message>
        <source>impossibile copiare %1 in %2</source>
        <translation>impossibile copiare %1 in %2</translation>
    </message>
    <message>
        <source>impossibile creare la cartella %1</source>
        <translation>impossibile creare la cartella %1</translation>
    </message>
    <message>
        <source>inizia con</source>
        <translation>inizia con</translation>
    </message>
    <message>
        <source>l'indice %1 ha un campo vuoto</source>
        <translation>l'indice %1 ha un campo vuoto</translation>
    </message>
    <message>
        <source>la cartella dei descrittori (files.dsc o dsc.mdb)</source>
        <translation>la cartella dei descrittori (files.dsc o dsc.mdb)</translation>
    </message>
    <message>
        <source>la cartella dei descrittori (predefinita: la cartella corrente)</source>
        <translation>la cartella dei descrittori (predefinita: la cartella corrente)</translation>
    </message>
    <message>
        <source>la cartella dei descrittori (predefinita: quella dei dati)</source>
        <translation>la cartella dei descrittori (predefinita: quella dei dati)</translation>
    </message>
    <message>
        <source>la colonna mostrata accanto alle chiavi nell'elenco</source>
        <translation>la colonna mostrata accanto alle chiavi nell'elenco</translation>
    </message>
    <message>
        <source>la lunghezza %1 supera quella della colonna %2 (%3): portare la lunghezza (campo 5) a %4 o allargare la colonna</source>
        <translation>la lunghezza %1 supera quella della colonna %2 (%3): portare la lunghezza (campo 5) a %4 o allargare la colonna</translation>
    </message>
    <message>
        <source>la modifica non è stata salvata e i valori inseriti sono stati mantenuti.</source>
        <translation>la modifica non è stata salvata e i valori inseriti sono stati mantenuti.</translation>
    </message>
    <message>
        <source>la pagina "%1" del dettaglio %2 non è un numero intero da 1 in su</source>
        <translation>la pagina "%1" del dettaglio %2 non è un numero intero da 1 in su</translation>
    </message>
    <message>
        <source>la pagina %1 non esiste: il record ne dichiara %2 nella riga RECORD (riga %3); aggiungere il nome della pagina o correggere il campo 15</source>
        <translation>la pagina %1 non esiste: il record ne dichiara %2 nella riga RECORD (riga %3); aggiungere il nome della pagina o correggere il campo 15</translation>
    </message>
    <message>
        <source>la password dei descrittori (visibile agli altri utenti: meglio --password-file o %1)</source>
        <translation>la password dei descrittori (visibile agli altri utenti: meglio --password-file o %1)</translation>
    </message>
    <message>
        <source>la password del database Jet</source>
        <translation>la password del database Jet</translation>
    </message>
    <message>
        <source>la ricerca %1 cerca su %2, che non è una colonna della tabella %3: correggere il nome</source>
        <translation>la ricerca %1 cerca su %2, che non è una colonna della tabella %3: correggere il nome</translation>
    </message>
    <message>
        <source>la ricerca %1 mostra %2, che non è una colonna della tabella %3: correggere il nome</source>
        <translation>la ricerca %1 mostra %2, che non è una colonna della tabella %3: correggere il nome</translation>
    </message>
    <message>
        <source>la ricerca %1 usa il campo %2, non dichiarato prima</source>
        <translation>la ricerca %1 usa il campo %2, non dichiarato prima</translation>
    </message>
    <message>
        <source>la ricerca %1 usa il tipo di ricerca "%2", che non esiste (ammessi: %3)</source>
        <translation>la ricerca %1 usa il tipo di ricerca "%2", che non esiste (ammessi: %3)</translation>
    </message>
    <message>
        <source>la riga %1 non è valida</source>
        <translation>la riga %1 non è valida</translation>
    </message>
    <message>
        <source>la riga DETTAGLIO del record %1 sta dopo l'indice primario (riga %2), dove la lettura finisce: spostarla prima della riga INDICE</source>
        <translation>la riga DETTAGLIO del record %1 sta dopo l'indice primario (riga %2), dove la lettura finisce: spostarla prima della riga INDICE</translation>
    </message>
    <message>
        <source>la tabella %1 non esiste nel database: creare la tabella o correggere il nome nella riga RECORD</source>
        <translation>la tabella %1 non esiste nel database: creare la tabella o correggere il nome nella riga RECORD</translation>
    </message>
    <message>
        <source>la tabella %1 non ha la colonna %2: aggiungere la colonna o correggere il nome del campo</source>
        <translation>la tabella %1 non ha la colonna %2: aggiungere la colonna o correggere il nome del campo</translation>
    </message>
    <message>
        <source>la tabella collegata %1 (campo 11) non esiste: crearla o correggere il nome</source>
        <translation>la tabella collegata %1 (campo 11) non esiste: crearla o correggere il nome</translation>
    </message>
    <message>
        <source>la tabella collegata %1 ha più di %2 righe e la ricerca per parole della descrizione (%3) la scorre tutta</source>
        <translation>la tabella collegata %1 ha più di %2 righe e la ricerca per parole della descrizione (%3) la scorre tutta</translation>
    </message>
    <message>
        <source>la tabella collegata %1 non ha la colonna di descrizione %2 (campo 12): correggere il nome</source>
        <translation>la tabella collegata %1 non ha la colonna di descrizione %2 (campo 12): correggere il nome</translation>
    </message>
    <message>
        <source>le modifiche di altri utenti non si mostrano da sole: si vedono tornando sulla riga</source>
        <translation>le modifiche di altri utenti non si mostrano da sole: si vedono tornando sulla riga</translation>
    </message>
    <message>
        <source>le proprietà del controllo (sezione [Norvix]) da un file INI; le opzioni date vi si sovrappongono</source>
        <translation>le proprietà del controllo (sezione [Norvix]) da un file INI; le opzioni date vi si sovrappongono</translation>
    </message>
    <message>
        <source>lega %1 (%2) a %3 (%4), di tipi che non si confrontano: dare ai due campi lo stesso tipo</source>
        <translation>lega %1 (%2) a %3 (%4), di tipi che non si confrontano: dare ai due campi lo stesso tipo</translation>
    </message>
    <message>
        <source>lega %1 campi del padre a %2 campi del figlio: i due elenchi (campi 6 e 7) vanno a coppie</source>
        <translation>lega %1 campi del padre a %2 campi del figlio: i due elenchi (campi 6 e 7) vanno a coppie</translation>
    </message>
    <message>
        <source>legge la password dalla prima riga di FILE</source>
        <translation>legge la password dalla prima riga di FILE</translation>
    </message>
    <message>
        <source>lunghezza del campo %1 fuori dall'intervallo -32768..32767</source>
        <translation>lunghezza del campo %1 fuori dall'intervallo -32768..32767</translation>
    </message>
    <message>
        <source>manca il comando dsc (dump, import, export, lint, index, scaffold)</source>
        <translation>manca il comando dsc (dump, import, export, lint, index, scaffold)</translation>
    </message>
    <message>
        <source>manca l'estensione pg_trgm</source>
        <translation>manca l'estensione pg_trgm</translation>
    </message>
    <message>
        <source>migrate vuole FILE.mdb e --db FILE</source>
        <translation>migrate vuole FILE.mdb e --db FILE</translation>
    </message>
    <message>
        <source>mostra il record %1, che i descrittori non hanno: aggiungerne la riga RECORD o correggere il campo 3</source>
        <translation>mostra il record %1, che i descrittori non hanno: aggiungerne la riga RECORD o correggere il campo 3</translation>
    </message>
    <message>
        <source>mostra il record %1, che non ha un indice primario: le sue righe si scrivono per chiave; aggiungere la riga INDICE a %1</source>
        <translation>mostra il record %1, che non ha un indice primario: le sue righe si scrivono per chiave; aggiungere la riga INDICE a %1</translation>
    </message>
    <message>
        <source>mostra questo aiuto</source>
        <translation>mostra questo aiuto</translation>
    </message>
    <message>
        <source>nessuna cartella dati scrivibile per la dimostrazione</source>
        <translation>nessuna cartella dati scrivibile per la dimostrazione</translation>
    </message>
    <message>
        <source>nessuna chiave primaria né indice univoco della tabella %1 è sui campi %2 dell'indice primario: due righe potrebbero avere la stessa chiave; creare l'indice univoco o correggere la riga INDICE</source>
        <translation>nessuna chiave primaria né indice univoco della tabella %1 è sui campi %2 dell'indice primario: due righe potrebbero avere la stessa chiave; creare l'indice univoco o correggere la riga INDICE</translation>
    </message>
    <message>
        <source>nomina il campo %1, che il record %2 non ha: correggere il nome (campo %3)</source>
        <translation>nomina il campo %1, che il record %2 non ha: correggere il nome (campo %3)</translation>
    </message>
    <message>
        <source>norvix live vuole install o remove</source>
        <translation>norvix live vuole install o remove</translation>
    </message>
    <message>
        <source>norvix: %1: il database non può avere l'indice (%2): la ricerca per descrizione scorre la tabella</source>
        <translation>norvix: %1: il database non può avere l'indice (%2): la ricerca per descrizione scorre la tabella</translation>
    </message>
    <message>
        <source>norvix: %1: indice non creato: %2</source>
        <translation>norvix: %1: indice non creato: %2</translation>
    </message>
    <message>
        <source>norvix: --lang vuole it o en, non %1</source>
        <translation>norvix: --lang vuole it o en, non %1</translation>
    </message>
    <message>
        <source>norvix: i descrittori non hanno il record %1</source>
        <translation>norvix: i descrittori non hanno il record %1</translation>
    </message>
    <message>
        <source>norvix: il database è di sola lettura: i trigger non si possono cambiare</source>
        <translation>norvix: il database è di sola lettura: i trigger non si possono cambiare</translation>
    </message>
    <message>
        <source>norvix: il database è di sola lettura: l'indice di %1 non si può creare</source>
        <translation>norvix: il database è di sola lettura: l'indice di %1 non si può creare</translation>
    </message>
    <message>
        <source>norvix: il record %1 non è descritto in %2</source>
        <translation>norvix: il record %1 non è descritto in %2</translation>
    </message>
    <message>
        <source>norvix: nessuna storia per %1</source>
        <translation>norvix: nessuna storia per %1</translation>
    </message>
    <message>
        <source>norvix: nessuno schermo disponibile per l'editor (DISPLAY non impostato)</source>
        <translation>norvix: nessuno schermo disponibile per l'editor (DISPLAY non impostato)</translation>
    </message>
    <message>
        <source>opzione sconosciuta %1</source>
        <translation>opzione sconosciuta %1</translation>
    </message>
    <message>
        <source>ricerca %1 già dichiarata</source>
        <translation>ricerca %1 già dichiarata</translation>
    </message>
    <message>
        <source>ricerca %1 non dichiarata da una riga MOSTRA precedente</source>
        <translation>ricerca %1 non dichiarata da una riga MOSTRA precedente</translation>
    </message>
    <message>
        <source>riga %1</source>
        <translation>riga %1</translation>
    </message>
    <message>
        <source>scrive anche un files.dsc per le tabelle copiate, accanto al database</source>
        <translation>scrive anche un files.dsc per le tabelle copiate, accanto al database</translation>
    </message>
    <message>
        <source>serve --db FILE o --connection STR (uno dei due)</source>
        <translation>serve --db FILE o --connection STR (uno dei due)</translation>
    </message>
    <message>
        <source>server locale</source>
        <translation>server locale</translation>
    </message>
    <message>
        <source>solo SQLite e PostgreSQL lo hanno</source>
        <translation>solo SQLite e PostgreSQL lo hanno</translation>
    </message>
    <message>
        <source>solo da DATA in poi (2026-12-01, 2026-12-01T10:00 o 01/12/2026)</source>
        <translation>solo da DATA in poi (2026-12-01, 2026-12-01T10:00 o 01/12/2026)</translation>
    </message>
    <message>
        <source>solo la riga con questi valori di chiave, separati da virgole</source>
        <translation>solo la riga con questi valori di chiave, separati da virgole</translation>
    </message>
    <message>
        <source>solo lettura: resta utilizzabile solo "Fine"</source>
        <translation>solo lettura: resta utilizzabile solo "Fine"</translation>
    </message>
    <message>
        <source>sostituisce le tabelle (e il files.dsc) che ci sono già</source>
        <translation>sostituisce le tabelle (e il files.dsc) che ci sono già</translation>
    </message>
    <message>
        <source>sta sulla pagina %1, che non esiste: il record ne dichiara %2; aggiungere il nome della pagina alla riga RECORD o correggere il campo 5</source>
        <translation>sta sulla pagina %1, che non esiste: il record ne dichiara %2; aggiungere il nome della pagina alla riga RECORD o correggere il campo 5</translation>
    </message>
    <message>
        <source>stampa i risultati come un documento JSON</source>
        <translation>stampa i risultati come un documento JSON</translation>
    </message>
    <message>
        <source>un oggetto JSON per riga e per voce, con i valori come sono registrati</source>
        <translation>un oggetto JSON per riga e per voce, con i valori come sono registrati</translation>
    </message>
</context>
</TS>
