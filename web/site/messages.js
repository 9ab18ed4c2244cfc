// Every message the page shows, in both languages as every other text of the page, and in
// the user's words. The engine's faults arrive as statuses; the page's own as keys. Taking
// the library's own words later is a change here and nowhere else.

// "No name" of one language, or of either when the fault does not say which.
const LANGUAGE = { ru: ['русское ', 'Russian '], en: ['английское ', 'English '] };
const ofLanguage = (lang, i) => LANGUAGE[lang]?.[i] ?? '';

// Each text as [Russian, English], from what the fault knows.
const TEXTS = {
  namesStay: () => ['Имена остались прежними', 'The names stay as they were'],
  noName: () => ['Из этих весов не составить ни одного имени', 'No name can be made from the current weights'],
  filtered: ({ lang }) => [
    `Фильтрам не ответило ни одно ${ofLanguage(lang, 0)}имя из миллиона подряд`,
    `Not one ${ofLanguage(lang, 1)}name in a million in a row met the filters`],
  unpassable: ({ lang }) => [
    `С этими весами фильтрам не ответит ни одно ${ofLanguage(lang, 0)}имя`,
    `No ${ofLanguage(lang, 1)}name of these weights can meet the filters`],
  lengthRange: () => [`Длина — от 1 до 24 букв`, `A length is 1 to 24 letters`],
  lengthOrder: () => [`Самая короткая длина больше самой длинной`,
    `The shortest length is larger than the longest`],
  lengthNotNumber: ({ which }) => (which === 'min'
    ? ['Самая короткая длина — не число', 'The shortest length is not a number']
    : ['Самая длинная длина — не число', 'The longest length is not a number']),
  affix: ({ which, text }) => [
    `${which === 'startsWith' ? 'Начало' : 'Конец'} «${text}» — не только буквы русского или английского алфавита`,
    `${which === 'startsWith' ? 'The beginning' : 'The ending'} '${text}' is not letters of the Russian or the English alphabet alone`],
  factor: ({ text }) => [`«${text}» — не число; пишите с точкой: 0.5, 2, 1e3`,
    `'${text}' is not a number; write it with a decimal point: 0.5, 2, 1e3`],
  notWeights: () => ['В файле весов слово, которое не число', 'The weight file holds a word that is no number'],
  weightsSize: () => ['Это не файл весов: в его первом мебибайте нет 59 чисел', 'Not a weight file: no 59 values in its first 1 MiB'],
  weightRange: () => ['Вес — от 0 до 100', 'A weight is 0 to 100'],
  notText: () => ['Это не текстовый файл', 'Not a text file'],
  memory: () => ['Не хватило памяти', 'Out of memory'],
  tooLargeForExclusions: () => ['Слишком большой файл для списка исключений (больше 4 МиБ)', 'Too large for a list of exclusions (over 4 MiB)'],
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
  unknownStatus: ({ status }) => [`Сбой генератора имён (код ${status})`, `The name maker failed (code ${status})`],
};

// The engine's statuses the page can meet, by the text that tells them.
const STATUS = {
  [-3]: 'noName', [-4]: 'notWeights', [-5]: 'notText', [-6]: 'factor', [-10]: 'memory', [-11]: 'filtered',
  [-12]: 'weightRange', [-15]: 'weightsSize', [-16]: 'unpassable', [-17]: 'lengthRange', [-18]: 'lengthOrder',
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
  return new PageFault(STATUS[status] ?? 'unknownStatus', { status, ...details });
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
