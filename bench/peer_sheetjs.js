// A peer for the reading bench: SheetJS reads a workbook and every cell of its first sheet, as
// the bench's own reader does. Run with NODE_PATH at tests/fixtures/node_modules.
const XLSX = require("xlsx");

const book = XLSX.readFile(process.argv[2], {dense: true, sheets: 0, cellFormula: false});
const sheet = book.Sheets[book.SheetNames[0]];
let cells = 0;
for (const row of sheet)
    if (row)
        for (const cell of row)
            if (cell && cell.v !== undefined)
                ++cells;
console.log("cells", cells);
