// Connects to one socket.io channel of the game server with the standard client, sends one event with a text
// argument and prints the text of the first "handler" event that comes back.
// Usage: node socketio-peer.js URL EVENT TEXT [WAIT_MS]: WAIT_MS holds the connection open before sending.
const { io } = require('socket.io-client');

const [url, event, text, wait] = process.argv.slice(2);
const socket = io(url, { transports: ['websocket'], reconnection: false, timeout: 10000 });
const deadline = setTimeout(() => {
    console.error('no answer');
    process.exit(3);
}, 15000 + Number(wait || 0));

socket.on('connect', () => setTimeout(() => socket.emit(event, text), Number(wait || 0)));
socket.on('disconnect', (reason) => {
    if (reason !== 'io client disconnect') {
        console.error('dropped: ' + reason);
        process.exit(4);
    }
});
socket.on('handler', (reply) => {
    process.stdout.write(String(reply) + '\n');
    clearTimeout(deadline);
    socket.close();
});
socket.on('connect_error', (error) => {
    console.error(error.message);
    process.exit(2);
});
