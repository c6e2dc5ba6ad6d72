// Connects to one socket.io channel of the game server with the standard client, sends one event with a text
// argument and prints the text of the first "handler" event that comes back.
// Usage: node socketio-peer.js URL EVENT TEXT
const { io } = require('socket.io-client');

const [url, event, text] = process.argv.slice(2);
const socket = io(url, { transports: ['websocket'], reconnection: false, timeout: 10000 });
const deadline = setTimeout(() => {
    console.error('no answer');
    process.exit(3);
}, 15000);

socket.on('connect', () => socket.emit(event, text));
socket.on('handler', (reply) => {
    process.stdout.write(String(reply) + '\n');
    clearTimeout(deadline);
    socket.close();
});
socket.on('connect_error', (error) => {
    console.error(error.message);
    process.exit(2);
});
