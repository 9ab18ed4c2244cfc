// Every message the page shows, in both languages as every other text of the page, and in
// the user's words. The engine's faults arrive in the library's own words, both languages
// of them, as the window and the command line word them; the page's own faults as keys.

// The library's words for a fault of one field may open in lower case, to follow its name.
const capital = (text) => text.charAt(0).toUpperCase() + text.slice(1);

// The language of a batch's names a fault met.
const NAMES_OF = { ru: ['Русские имена', 'Russian names'], en: ['Английские имена', 'English names'] };

// What the page adds to the library's words for a status, where the field it came from
// takes a form the words do not show.
const HINTS = { [-6]: ['; пишите с точкой: 0.5, 2, 1e3', '; write it with a decimal point: 0.5, 2, 1e3'] };

// Each text as [Russian, English], from what the fault knows.
const TEXTS = {
  namesStay: () => ['Имена остались прежними', 'The names stay as they were'],
  noName: () => ['Из этих весов не составить ни одного имени', 'No name can be made from the current weights'],
  lengthNotNumber: ({ which }) => (which === 'min'
    ? ['Самая короткая длина — не число', 'The shortest length is not a number']
    : ['Самая длинная длина — не число', 'The longest length is not a number']),
  tooLargeForExclusions: ({ most }) => [`Слишком большой файл для списка исключений (больше ${most / 2 ** 20} МиБ)`,
    `Too large for a list of exclusions (over ${most / 2 ** 20} MiB)`],
  unreadableFile: () => ['Файл не прочитать', 'The file cannot be read'],
  copied: () => ['Скопировано', 'Copied'],
  copiedName: ({ name }) => [`Скопировано: ${name}`, `Copied: ${name}`],
  nothingKept: () => ['Отмеченных имён нет', 'No names are kept'],
  storageFull: () => ['Браузеру некуда сохранить список исключений: после перезагрузки его не будет',
    'The browser has no room to keep the list of exclusions: a reload will lose it'],
  copyFailed: () => ['Не удалось скопировать в буфер обмена', 'Could not copy to the clipboard'],
  engineFailed: () => ['Генератор имён не загрузился; обновите страницу', 'The name maker could not be loaded; try reloading the page'],
  address: ({ what, text }) => ({
    seed: [`Номер в адресе (seed) «${text}» — не целое число от 0 до 4294967295`,
      `The address's seed '${text}' is not a whole number from 0 to 4294967295`],
    weights: ['Веса в адресе — это 59 целых чисел от 0 до 100 через запятую',
      "The address's weights must be 59 whole numbers from 0 to 100, separated by commas"],
    flag: [`Параметр адреса ${text} — не 1 и не 0`, `The address's ${text} is neither 1 nor 0`],
    length: [`Параметр адреса ${text} — не целое число`, `The address's ${text} is not a whole number`],
    gender: [`Род в адресе «${text}» — не female и не male`, `The address's gender '${text}' is neither female nor male`],
    filters: ['Фильтры из адреса не приняты, имена без них', "The address's filters are left out"],
    listElsewhere: ['Список исключений этой ссылки хранится на устройстве, где её сделали; имена без него',
      "This link's list of exclusions stays on the device it was made on; the names are made without it"],
  })[what],
  unexpected: () => ['Непредвиденный сбой страницы; обновите её', 'An unexpected fault of the page; try reloading it'],
  // A fault of the engine, as its library words it, after the language of a batch it met
  // and before what the page can add to help.
  engine: ({ russian, english, lang, status }) => {
    // Words that already name the language ("no Russian name can start with…") need no more.
    const named = lang === undefined || english.includes(NAMES_OF[lang][1].split(' ')[0]);
    const [ru, en] = named ? [capital(russian), capital(english)]
      : [`${NAMES_OF[lang][0]}: ${russian}`, `${NAMES_OF[lang][1]}: ${english}`];
    const [ruHint, enHint] = HINTS[status] ?? ['', ''];
    return [ru + ruHint, en + enHint];
  },
  unknownStatus: ({ status }) => [`Сбой генератора имён (код ${status})`, `The name maker failed (code ${status})`],
};

/** The message `key` with what it needs to know, as "Russian / English". */
export function say(key, details = {}) {
  const [russian, english] = TEXTS[key](details);
  return `${russian} / ${english}`;
}

/** A fault the page itself finds, with its message's key. */
export class PageFault extends Error {
  constructor(key, details = {}) {
    super(key);
    this.name = 'PageFault';
    this.key = key;
    this.details = details;
  }
}

/** A fault of the engine as a PageFault, keeping what the page knows of it (`details`). */
export function faultOf(error, details = {}) {
  if (error instanceof PageFault) return Object.keys(details).length === 0 ? error : new PageFault(error.key, { ...details, ...error.details });
  const status = error?.status;
  if (typeof status !== 'number') return new PageFault('unexpected', { cause: error });
  if (typeof error.message === 'string' && typeof error.russian === 'string')
    return new PageFault('engine', { status, english: error.message, russian: error.russian, ...details });
  return new PageFault('unknownStatus', { status, ...details });
}

// A file's name before its message, in each language.
function inFile(file, [russian, english]) {
  return file === undefined ? [russian, english] : [`Файл ${file}: ${russian}`, `File ${file}: ${english}`];
}

/** What the user reads of any error: never an exception's own text. */
export function explain(error) {
  const fault = faultOf(error, error?.details);
  // The details of a fault the page did not expect go to the console, for a bug report.
  if (fault.key === 'unexpected') console.warn('Sorvane:', fault.details.cause);
  const [russian, english] = inFile(fault.details.file, TEXTS[fault.key](fault.details));
  return `${russian} / ${english}`;
}
