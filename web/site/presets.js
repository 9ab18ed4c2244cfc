// The sample lists the toolbar's presets put into the two lists, in toolbar order. A preset
// is these texts followed by Get on both pages, as in the settings window, so the weights it
// gives always match the lists the user then sees and can edit.

const RUSSIAN_NAMES = [
  'Александр', 'Алексей', 'Алёна', 'Алина', 'Алла', 'Анастасия', 'Анатолий', 'Андрей', 'Анна',
  'Антон', 'Артём', 'Артур', 'Борис', 'Вадим', 'Валентин', 'Валерий', 'Василий', 'Вера',
  'Вероника', 'Виктор', 'Виталий', 'Владимир', 'Владислав', 'Вячеслав', 'Галина', 'Геннадий',
  'Георгий', 'Григорий', 'Даниил', 'Дарья', 'Денис', 'Диана', 'Дмитрий', 'Евгений', 'Евдокия',
  'Егор', 'Екатерина', 'Елена', 'Елизавета', 'Зинаида', 'Зоя', 'Иван', 'Игорь', 'Илья', 'Инна',
  'Ирина', 'Кирилл', 'Клавдия', 'Константин', 'Кристина', 'Ксения', 'Лариса', 'Леонид', 'Лидия',
  'Лилия', 'Любовь', 'Людмила', 'Максим', 'Маргарита', 'Марина', 'Мария', 'Михаил', 'Надежда',
  'Наталья', 'Никита', 'Николай', 'Нина', 'Оксана', 'Олег', 'Олеся', 'Ольга', 'Павел', 'Пётр',
  'Полина', 'Раиса', 'Роман', 'Руслан', 'Светлана', 'Сергей', 'Софья', 'Станислав', 'Степан',
  'Тамара', 'Татьяна', 'Федор', 'Эдуард', 'Юлия', 'Юрий', 'Яна', 'Ярослав',
];

// The odd spellings ('Averyv', 'Nevaehv') are part of the preset's letter mix; keep them.
const ENGLISH_NAMES = [
  'Aaliyah', 'Aaron', 'Abigail', 'Adam', 'Addison', 'Adeline', 'Adrian', 'Aiden', 'Alexander',
  'Alice', 'Allison', 'Amelia', 'Andrew', 'Angel', 'Anna', 'Anthony', 'Aria', 'Ariana', 'Arianna',
  'Asher', 'Aubrey', 'Audrey', 'Aurora', 'Austin', 'Autumn', 'Ava', 'Averyv', 'Axel', 'Bella',
  'Benjamin', 'Brayden', 'Brielle', 'Brooklyn', 'Bryson', 'Caleb', 'Cameron', 'Camila',
  'Caroline', 'Carson', 'Carter', 'Charles', 'Charlotte', 'Chloe', 'Christian', 'Christopher',
  'Claire', 'Colton', 'Connor', 'Cooper', 'Cora', 'Daniel', 'David', 'Delilah', 'Dominic',
  'Dylan', 'Easton', 'Eleanor', 'Eli', 'Eliana', 'Elias', 'Elijah', 'Elizabeth', 'Ellie', 'Emery',
  'Emily', 'Emma', 'Ethan', 'Eva', 'Evan', 'Evelyn', 'Everett', 'Everly', 'Ezekiel', 'Ezra',
  'Gabriel', 'Genesis', 'Gianna', 'Grace', 'Grayson', 'Hailey', 'Hannah', 'Harper', 'Hazel',
  'Helen', 'Henry', 'Hudson', 'Hunter', 'Ian', 'Isaac', 'Isabella', 'Isaiah', 'Isla', 'Ivy',
  'Jace', 'Jack', 'Jackson', 'Jacob', 'James', 'Jameson', 'Jason', 'Jaxon', 'Jayden', 'Jeremiah',
  'John', 'Jonathan', 'Jordan', 'Jose', 'Joseph', 'Joshua', 'Josiah', 'Julia', 'Julian', 'Kayden',
  'Kaylee', 'Kennedy', 'Kinsley', 'Landon', 'Layla', 'Leah', 'Leo', 'Leonardo', 'Levi', 'Liam',
  'Lillian', 'Lily', 'Lincoln', 'Logan', 'Lucas', 'Lucy', 'Luke', 'Luna', 'Lydia', 'Madeline',
  'Madison', 'Mason', 'Mateo', 'Matthew', 'Maverick', 'Maya', 'Mia', 'Michael', 'Mila', 'Miles',
  'Naomi', 'Natalie', 'Nathan', 'Nevaehv', 'Nicholas', 'Noah', 'Nolan', 'Nora', 'Nova', 'Oliver',
  'Olivia', 'Owen', 'Paisley', 'Parker', 'Penelope', 'Piper', 'Quinn', 'Riley', 'Robert', 'Roman',
  'Ruby', 'Ryan', 'Sadie', 'Samantha', 'Samuel', 'Santiago', 'Sarah', 'Savannah', 'Sawyer',
  'Scarlett', 'Sebastian', 'Serenity', 'Skylar', 'Sofia', 'Sophie', 'Stella', 'Theodore',
  'Thomas', 'Valentina', 'Victoria', 'Violet', 'Vivian', 'William', 'Willow', 'Wyatt', 'Xavier',
  'Zoe',
];

// Each first name on a line of its own, with the line break after the last one as well.
const asList = (names) => names.map((name) => `${name}\n`).join('');

export const PRESETS = [
  { id: 'equal', ru: 'аеёиоуыэюя\nъь\nбвгджзйклм\nнпрстфхцчшщ', en: 'aeiouy\nbcdfghjklm\nnpqrstvwxz' },
  { id: 'names', ru: asList(RUSSIAN_NAMES), en: asList(ENGLISH_NAMES) },
  { id: 'hiss', ru: 'аеёиоуыэюя\nъь\nвжзйпстфхц\nчшщ', en: 'aeiouy\ncfhjpstvwz' },
  { id: 'lala', ru: 'аеёиоуыэюя\nл', en: 'aeiouy\nl' },
  { id: 'zero', ru: '', en: '' },
];
