// SheetJS's side of the load benchmark: the first sheet of a workbook as rows of texts.
const XLSX = require('xlsx');

const file = process.argv[2];
const started = Date.now();
const book = XLSX.readFile(file, { dense: true, cellDates: false });
const sheet = book.Sheets[book.SheetNames[0]];
const rows = XLSX.utils.sheet_to_json(sheet, { header: 1, raw: false, defval: null });
let cells = 0;
for (const row of rows) for (const v of row) if (v !== null) cells++;
console.log(`rows=${rows.length - 1} cells=${cells} ms=${Date.now() - started}`);
